#pragma once

#include "engine/AutoreleasePool.h"
#include "model/GameMatch.h"
#include "net/GameDataCenter.h"
#include "net/JSONParser.h"

#include <gtest/gtest.h>

#include <string>

// Signs in "me" for the test and reads match dictionaries from JSON text.
class MatchFixture : public testing::Test {
protected:
    void SetUp() override { signIn("me"); }
    void TearDown() override { GameDataCenter::sharedGameDataCenter()->setCurrentUser(nullptr); }

    static void signIn(const std::string& id) {
        GameUser* user = GameUser::create();
        user->setUserUUID(String::create(id));
        GameDataCenter::sharedGameDataCenter()->setCurrentUser(user);
    }

    // The signed-in player, as the screens ask a match for it.
    static String* self() { return GameDataCenter::sharedGameDataCenter()->getCurrentUserID(); }

    static Dictionary* dictionaryOf(const std::string& text) {
        JSONObject* json = JSONParser::parserData(text);
        EXPECT_TRUE(json->isDictionaryJsonObject()) << text;
        return json->getDictionaryObject();
    }

    static GameMatch* matchOf(const std::string& text) {
        return GameMatch::matchWithMatchInfo(dictionaryOf(text));
    }

    static std::string textOf(Ref* value) { return JSONParser::textOfObject(value); }

    static std::string textOrNone(const String* s) { return s ? s->getText() : "<none>"; }

    // A "players" member for the given ids, nicknames "N<id>".
    static std::string playersOf(std::initializer_list<std::string> ids) {
        std::string out = "[";
        for (const std::string& id : ids) {
            if (out.size() > 1) {
                out += ',';
            }
            out += R"({"user_id":")" + id + R"(","user_data":{"nickname":"N)" + id + R"("}})";
        }
        return out + "]";
    }

    AutoreleasePool pool;
};
