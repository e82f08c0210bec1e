#pragma once

#include "board/MatchDirector.h"

#include <string>

// Match texts and board readings shared by the board tests. The letters
// spell CATS on tiles 0-3 and DOG on tiles 4-6; "me" and "you" play.
namespace boardtest {

inline std::string player(const std::string& id, const std::string& name) {
    return R"({"user_id":")" + id + R"(","user_data":{"nickname":")" + name + R"("}})";
}

// A JSON array of the given members (appended one by one: building it from
// literals and temporaries trips a false compiler warning).
inline std::string jsonArray(std::initializer_list<std::string> members) {
    std::string out = "[";
    for (const std::string& member : members) {
        if (out.size() > 1) {
            out += ',';
        }
        out += member;
    }
    out += ']';
    return out;
}

inline std::string players(bool meFirst) {
    return meFirst ? jsonArray({player("me", "Ann"), player("you", "Bo")})
                   : jsonArray({player("you", "Bo"), player("me", "Ann")});
}

// A match nobody has joined yet.
inline std::string onlyMe() {
    return jsonArray({player("me", "Ann")});
}

// "0010..." -> [0,0,1,0,...]
inline std::string stats(const std::string& digits) {
    std::string out = "[";
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += digits[i];
    }
    return out + "]";
}

inline std::string matchText(const std::string& statsJson, const std::string& extra = "",
                             bool meFirst = true, const std::string& playersJson = "") {
    return R"({"match_id":"m1","players":)" +
           (playersJson.empty() ? players(meFirst) : playersJson) +
           R"(,"match_data":{"letters":"CATSDOGEEEEEEEEEEEEEEEEEE","letter_stats":)" + statsJson +
           extra + "}}";
}

inline std::string statesOf(const MatchDirector* board) {
    std::string out;
    for (Ref* item : *board->getLetterItems()) {
        out += std::to_string(static_cast<LetterSprite*>(item)->getLetterSpriteState());
    }
    return out;
}

inline constexpr const char* kNeutral = "0000000000000000000000000";

// The host's report of an alert closed with button `pressed` (0 cancels).
inline std::string report(const char* uid, int pressed) {
    return std::string(R"({"uuid":")") + uid + R"(","pressed_button_index":)" +
           std::to_string(pressed) + R"(,"cancel_button_index":0})";
}

} // namespace boardtest
