/*
 * Sends JSON requests through a HandlerHarness and checks the replies, the pushes to the other
 * player and the stored state. The fixture logs in Ann and Bob under separate device keys;
 * invite() gives them a running match and play() submits a word from the match document it is
 * handed. Refusal tests compare harness.dump() before and after, so a request that is turned down
 * but still writes something fails. Match documents are passed from reply to next request, as a
 * client would do, so a turn has to be built from the latest one.
 */
#include "HandlerHarness.h"
#include "TestWords.h"

#include "protocol/MessageKinds.h"
#include "protocol/ProtocolLimits.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using client::parse;
using rapidjson::Document;
using namespace std::string_literals;

const std::string kKeyA = "device-key-a";
const std::string kKeyB = "device-key-b";
const std::string kKeyC = "device-key-c";

// Replaces each occurrence of from, which must not be empty, or the search would match at the same
// place without end. The search resumes behind the inserted text, so a to that contains from is
// not replaced again.
std::string replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
    return text;
}

// ASSERT_TRUE leaves only this helper, not the calling test, and needs a function returning void.
// It stands first because indexing a reply that is not an object would be an error of its own.
void expectOk(const Document& reply) {
    ASSERT_TRUE(reply.IsObject());
    EXPECT_STREQ(reply["status"].GetString(), "ok") << reply["msg"].GetString();
}

// The reason is matched as a part of the message, so the wording around it may change without
// breaking the tests.
void expectRefused(const Document& reply, const std::string& part) {
    ASSERT_TRUE(reply.IsObject());
    EXPECT_STREQ(reply["status"].GetString(), "error");
    std::string msg = reply["msg"].GetString();
    EXPECT_NE(msg.find(part), std::string::npos) << msg;
}

class MessageHandlerTest : public testing::Test {
protected:
    // Each test starts with two users made under different keys, so requests for Ann must use
    // kKeyA and requests for Bob kKeyB.
    void SetUp() override {
        ann = harness.newUser(kKeyA, "Ann");
        bob = harness.newUser(kKeyB, "Bob");
    }

    // Ann invites Bob; returns the match as created.
    Document invite() {
        Document reply =
            harness.ask(kKeyA, client::createWith(harness.nextId(), ann, bob, kLetters));
        Document match;
        // A rapidjson value lives in the allocator of its document, so the match is copied into
        // one of its own before reply goes away.
        match.CopyFrom(reply["match"], match.GetAllocator());
        return match;
    }

    // Plays a word the way the client does and returns the reply.
    Document play(const std::string& key, const std::string& user, const rapidjson::Value& match,
                  const std::string& word) {
        // The tiles are picked by the states in the given match, so the caller passes the newest
        // copy; an old one would yield a turn that no longer fits the board.
        Document turn = client::playTurn(match, user, word,
                                         client::tilesFor(kLetters, word, client::statesOf(match)));
        return harness.ask(key, client::submit(harness.nextId(), user, turn));
    }

    const std::string kLetters = HandlerHarness::kLetters;
    HandlerHarness harness;
    std::string ann;
    std::string bob;
};

TEST_F(MessageHandlerTest, LoginMakesAnUnguessableUserAndFindsItAgain) {
    // A user id is 32 lowercase hex digits, and two logins in a row must not give the same one.
    EXPECT_EQ(ann.size(), 32u);
    EXPECT_EQ(ann.find_first_not_of("0123456789abcdef"), std::string::npos) << ann;
    EXPECT_NE(ann, bob);

    // The same key with the known id finds the existing user; msg_id 7 must come back in the reply
    // so the client can pair the two.
    Document again = harness.ask(kKeyA, client::loginAs(7, ann));
    expectOk(again);
    EXPECT_EQ(again["msg_id"].GetInt(), 7);
    EXPECT_STREQ(again["type"].GetString(), "user_login");
    EXPECT_EQ(again["user"]["user_id"].GetString(), ann);
    EXPECT_STREQ(again["user"]["user_data"]["nickname"].GetString(), "Ann");
}

TEST_F(MessageHandlerTest, LoginRefusals) {
    struct Case {
        std::string key;
        std::string text;
        const char* reason;
    };
    // The first row has the form of a real id, 32 hex digits, so it is refused for being unknown
    // and not for its shape. The second names a real user under the wrong key. The last nickname
    // is one byte over kMaxNicknameBytes, the shortest that is too long.
    const Case cases[] = {
        {kKeyA, client::loginAs(3, "0123456789abcdef0123456789abcdef"), "Unknown user"},
        {kKeyB, client::loginAs(3, ann), "another device"},
        {kKeyA, R"({"msg_id":3,"type":"user_login"})", "\"user\""},
        {kKeyA, R"({"msg_id":3,"type":"user_login","user":{"user_id":17}})", "must be a string"},
        {kKeyA, R"({"msg_id":3,"type":"user_login","user":{"user_data":{}}})", "nickname"},
        {kKeyA, client::loginNew(3, ""), "must not be empty"},
        {kKeyA, client::loginNew(3, "tab\there"), "control characters"},
        {kKeyA, client::loginNew(3, std::string(kMaxNicknameBytes + 1, 'n')), "too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Taken anew for each row, so a change is blamed on the request that made it. A refused
        // new login must not leave a user behind.
        std::string before = harness.dump();
        HandlerResult result = harness.send(c.key, c.text);
        EXPECT_TRUE(result.refused);
        // A successful login reports its user in boundUser; a refused one must leave it empty.
        EXPECT_TRUE(result.boundUser.empty());
        Document reply = parse(result.replies.at(0));
        expectRefused(reply, c.reason);
        EXPECT_EQ(reply["msg_id"].GetInt(), 3);
        EXPECT_EQ(harness.dump(), before);
    }
}

// Bad input gets a clear error that echoes what it can, and changes nothing.
TEST_F(MessageHandlerTest, MalformedRequestsAreRefusedWithoutChange) {
    // Gives the submit_match rows a real match to name, so they fail on the part under test and
    // not on an unknown match.
    Document match = invite();
    std::string matchId = match["match_id"].GetString();
    struct Case {
        std::string text; // $U is Ann's id, $M the match's
        const char* reason;
        int64_t echoedId;
        const char* echoedType;
    };
    // The brackets balance, so this is valid JSON nested 30000 deep. The expected complaint is
    // that it is no object, which means the reader has to get through the whole depth first.
    const std::string deep = std::string(30000, '[') + std::string(30000, ']');
    // The padding alone is kMaxMessageBytes long, so the text around it pushes the message over
    // the limit. Its msg_id and type are well formed, yet the row expects neither to be echoed.
    const std::string big =
        R"({"msg_id":4,"type":"get_matches","pad":")" + std::string(kMaxMessageBytes, 'x') + "\"}";
    const Case cases[] = {
        {"not json", "not valid JSON", 0, "error"},
        {"{\"msg_id\":4,\"type\":\"get_matches\"} trailing", "not valid JSON", 0, "error"},
        {"{\"msg_id\":4,\"type\":\"user_login\",\"user\":{\"user_data\":{\"nickname\":\"\xff\"}}}",
         "not valid JSON", 0, "error"},
        {R"({"msg_id":4,"type":"get_matches","user":{"user_id":"$U","a\udd00":1,"a\ude00":1}})",
         "not valid JSON", 0, "error"},
        {R"({"msg_id":4,"type":"get_matches","user":{"user_id":"$U"},"s":"\\\ud800x"})",
         "not valid JSON", 0, "error"},
        {R"({"msg_id":4,"type":"get_matches","user":{"user_id":"$U"},"s":"\udfff\ud800"})",
         "not valid JSON", 0, "error"},
        // The whole text is read: a NUL does not end it early.
        {"{\"msg_id\":4,\"type\":\"get_matches\"}\0garbage"s, "not valid JSON", 0, "error"},
        {"{\"msg_id\":4,\"type\":\"get_matches\"}\0{}"s, "not valid JSON", 0, "error"},
        {"123\0"s, "not valid JSON", 0, "error"},
        // Plain UTF-8: no byte-order mark, whole or in parts.
        {"\xef\xbb{}", "not valid JSON", 0, "error"},
        {"\xbf{}", "not valid JSON", 0, "error"},
        {"\xef\xbb\xbf{\"msg_id\":4,\"type\":\"get_matches\"}", "not valid JSON", 0, "error"},
        // A name given twice, anywhere; a repeated "msg_id" or "type" is not
        // echoed.
        {R"({"msg_id":4,"msg_id":5,"type":"get_matches","user":{"user_id":"$U"}})", "twice", 0,
         "get_matches"},
        {R"({"msg_id":4,"type":"get_matches","type":"get_matches","user":{"user_id":"$U"}})",
         "twice", 4, "error"},
        {R"({"msg_id":4,"type":"get_matches","user":{"user_id":"$U","user_id":"$U"}})", "twice", 4,
         "get_matches"},
        {R"({"msg_id":4,"type":"get_matches","user":{"user_id":"$U"},"x":[[{"a":1,"b":{},"a":1}]]})",
         "twice", 4, "get_matches"},
        {R"({"msg_id":4,"type":"get_matches","user":{"user_id":"$U"},"x":{"\u0061":1,"a":1}})",
         "twice", 4, "get_matches"},
        {"[1,2]", "JSON object", 0, "error"},
        {"\"text\"", "JSON object", 0, "error"},
        {deep, "JSON object", 0, "error"},
        {big, "too large", 0, "error"},
        {"{}", "msg_id", 0, "error"},
        {R"({"msg_id":"4","type":"get_matches"})", "integer", 0, "get_matches"},
        {R"({"msg_id":4.5,"type":"get_matches"})", "integer", 0, "get_matches"},
        {R"({"msg_id":4})", "\"type\" is missing", 4, "error"},
        {R"({"msg_id":4,"type":7})", "must be a string", 4, "error"},
        {R"({"msg_id":4,"type":"fly_away"})", "Unknown request type", 4, "fly_away"},
        {R"({"msg_id":4,"type":")" + std::string(100, 't') + "\"}", "Unknown request type", 4,
         "error"},
        {R"({"msg_id":4,"type":"get_matches"})", "\"user\"", 4, "get_matches"},
        {R"({"msg_id":4,"type":"get_matches","user":"$U"})", "\"user\"", 4, "get_matches"},
        {R"({"msg_id":4,"type":"get_matches","user":{"user_id":")" + std::string(100, 'u') + "\"}}",
         "too long", 4, "get_matches"},
        {R"({"msg_id":4,"type":"get_matches","game":5,"user":{"user_id":"$U"}})", "\"game\"", 4,
         "get_matches"},
        {R"({"msg_id":4,"type":"create_match","user":{"user_id":"$U"},"create_method":"any",
            "match":{"match_data":{"letters":"CATSDOGBIRDHENFOXPIGCOWEL"}}})",
         "create_method", 4, "create_match"},
        {R"({"msg_id":4,"type":"create_match","user":{"user_id":"$U"},"create_method":"auto",
            "match":{"match_data":{"letters":"CATS"}}})",
         "25 capital letters", 4, "create_match"},
        {R"({"msg_id":4,"type":"create_match","user":{"user_id":"$U"},"create_method":"auto",
            "match":{"match_data":{"letters":"catsdogbirdhenfoxpigcowel"}}})",
         "25 capital letters", 4, "create_match"},
        {R"({"msg_id":4,"type":"create_match","user":{"user_id":"$U"},"create_method":"auto",
            "match":{"match_data":{"letters":"CATSDOGBIRDHENFOXPIGCOWEL",
            "letter_stats":[1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}}})",
         "neutral", 4, "create_match"},
        {R"({"msg_id":4,"type":"create_match","user":{"user_id":"$U"},"create_method":"auto",
            "max_players":3,"match":{"match_data":{"letters":"CATSDOGBIRDHENFOXPIGCOWEL"}}})",
         "two players", 4, "create_match"},
        {R"({"msg_id":4,"type":"create_match","user":{"user_id":"$U"},"create_method":"player",
            "opponent_user_id":"x","match":{"match_data":{"letters":"CATSDOGBIRDHENFOXPIGCOWEL"}}})",
         "opponent_user_id", 4, "create_match"},
        {R"({"msg_id":4,"type":"create_match","user":{"user_id":"$U"},"create_method":"auto"})",
         "match_data", 4, "create_match"},
        {R"({"msg_id":4,"type":"submit_match","user":{"user_id":"$U"}})", "\"match\"", 4,
         "submit_match"},
        {R"({"msg_id":4,"type":"submit_match","user":{"user_id":"$U"},"match":[]})",
         "\"match\" must be an object", 4, "submit_match"},
        {R"({"msg_id":4,"type":"submit_match","user":{"user_id":"$U"},"match":{"match_id":"$M",
            "match_data":{"letter_stats":[0,0,0]}}})",
         "letter_stats", 4, "submit_match"},
        {R"({"msg_id":4,"type":"submit_match","user":{"user_id":"$U"},"match":{"match_id":"$M",
            "match_data":{"played_words":[]}}})",
         "played_words", 4, "submit_match"},
        {R"({"msg_id":4,"type":"submit_match","user":{"user_id":"$U"},"match":{"match_id":"$M",
            "match_data":{"played_words":{"$U":[{"word":"CAT","index":[0,"1",2]}]}}}})",
         "tile numbers", 4, "submit_match"},
        {R"({"msg_id":4,"type":"submit_match","user":{"user_id":"$U"},"match":{"match_id":"$M",
            "match_data":{"played_words":{"$U":[{"word":"CAT"}]}}}})",
         "index", 4, "submit_match"},
        {R"({"msg_id":4,"type":"submit_match","user":{"user_id":"$U"},"match":{"match_id":"$M",
            "match_data":{"played_words":{"$U":[],"$U":[]}}}})",
         "twice", 4, "submit_match"},
        {R"({"msg_id":4,"type":"submit_match","user":{"user_id":"$U"},"match":{"match_id":"zz"}})",
         "Unknown match", 4, "submit_match"},
        {R"({"msg_id":4,"type":"leave_match","user":{"user_id":"$U"},"match":{}})", "match_id", 4,
         "leave_match"},
        {R"({"msg_id":4,"type":"change_profile","user":{"user_id":"$U","user_data":{"nickname":3}}})",
         "nickname", 4, "change_profile"},
        {R"({"msg_id":4,"type":"push_response","user":{"user_id":"$U"},"push_id":"12x"})",
         "push_id", 4, "push_response"},
        {R"({"msg_id":4,"type":"push_response","user":{"user_id":"$U"}})", "push_id", 4,
         "push_response"},
    };
    for (const Case& c : cases) {
        // User and match ids are made at run time, so the table holds placeholders. Ids of hex
        // digits contain no "$", so the first replacement cannot create a match for the second.
        std::string text = replace(replace(c.text, "$U", ann), "$M", matchId);
        // Cut to 200 characters because the deep and the oversized rows would flood the output of
        // a failure.
        SCOPED_TRACE(text.substr(0, 200));
        std::string before = harness.dump();
        HandlerResult result = harness.send(kKeyA, text);
        EXPECT_TRUE(result.refused);
        EXPECT_TRUE(result.pushes.empty());
        // An assertion and not an expectation, since the next line indexes the first reply.
        ASSERT_EQ(result.replies.size(), 1u);
        Document reply = parse(result.replies[0]);
        expectRefused(reply, c.reason);
        EXPECT_EQ(reply["msg_id"].GetInt64(), c.echoedId);
        EXPECT_STREQ(reply["type"].GetString(), c.echoedType);
        EXPECT_EQ(harness.dump(), before);
    }
}

// A key that did not make the user speaks for nobody, whatever it asks.
TEST_F(MessageHandlerTest, AnotherUsersKeyIsRefusedForEveryRequest) {
    Document match = invite();
    // A legal opening turn, so that the key is the only thing wrong with the submit request below.
    Document turn = client::playTurn(match, ann, "CATS", {0, 1, 2, 3});
    // One request of each kind that names an existing user, all for Ann. They are well formed, so
    // a refusal for another reason than the device key would show up as a different message.
    const std::string requests[] = {
        client::getMatches(5, ann),           client::changeProfile(5, ann, "Mallory"),
        client::createAuto(5, ann, kLetters), client::createWith(5, ann, bob, kLetters),
        client::submit(5, ann, turn),         client::leave(5, ann, match),
        client::pushResponse(5, ann, "1"),
    };
    for (const std::string& text : requests) {
        SCOPED_TRACE(text.substr(0, 80));
        std::string before = harness.dump();
        // kKeyC has made no user in this test. The key has to be checked before the request takes
        // effect, which the unchanged dump confirms even for the rename and the two creations.
        expectRefused(harness.ask(kKeyC, text), "another device");
        EXPECT_EQ(harness.dump(), before);
    }
}

// The shared list of kinds and the server's table must not drift apart: a
// kind a client may send reaches a handler, and a push kind sent by a
// client is not taken for a request.
TEST_F(MessageHandlerTest, EveryRequestKindReachesAHandlerAndNoPushKindDoes) {
    struct Case {
        const char* kind;
        bool known;
    };
    std::vector<Case> cases;
    // Taken from the shared list itself, so a kind added there is tested here without touching
    // this test.
    for (const char* kind : kinds::kRequests) {
        cases.push_back({kind, true});
    }
    // The push kinds are listed by hand. "leave_match" is not among them because it is a request
    // as well as a push, so a client may send it.
    for (const char* kind :
         {kinds::kUpdateMatch, kinds::kJoinMatch, kinds::kInvitedMatch, kinds::kMoveReminder}) {
        cases.push_back({kind, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        std::string before = harness.dump();
        // The request names no user, so a known kind is refused too, only later and with another
        // message. That is why the dump must stay the same for both sorts of row.
        Document reply = harness.ask(kKeyA, std::string(R"({"msg_id":6,"type":")") + c.kind +
                                                R"(","game":"quillstead"})");
        ASSERT_TRUE(reply.IsObject());
        EXPECT_STREQ(reply["type"].GetString(), c.kind);
        std::string msg = reply["msg"].GetString();
        // The left side is true when the message does not complain about the type; it must agree
        // with whether the kind is a request.
        EXPECT_EQ(msg.find("Unknown request type") == std::string::npos, c.known) << msg;
        EXPECT_EQ(harness.dump(), before);
    }
}

// Escapes that only look like a lone surrogate, and a real pair, are text.
TEST_F(MessageHandlerTest, SurrogatePairsAndEscapedBackslashesAreRead) {
    std::string rename = R"({"msg_id":9,"type":"change_profile","user":{"user_id":")" + ann +
                         R"(","user_data":{"nickname":"A\\udc00\ud83d\ude00"}}})";
    Document reply = harness.ask(kKeyA, rename);
    expectOk(reply);
    // Expects one backslash before udc00 and the pair joined into the four UTF-8 bytes of U+1F600.
    EXPECT_STREQ(reply["user"]["user_data"]["nickname"].GetString(), "A\\udc00\xf0\x9f\x98\x80");
}

TEST_F(MessageHandlerTest, ChangeProfileRenamesTheUser) {
    Document reply = harness.ask(kKeyA, client::changeProfile(9, ann, "Annabel"));
    expectOk(reply);
    EXPECT_STREQ(reply["user"]["user_data"]["nickname"].GetString(), "Annabel");
    // The second login reads the name back, which shows that the rename was kept and not just
    // echoed in the reply.
    Document login = harness.ask(kKeyA, client::loginAs(10, ann));
    EXPECT_STREQ(login["user"]["user_data"]["nickname"].GetString(), "Annabel");
}

TEST_F(MessageHandlerTest, AutoMatchesPairTheOldestWaitingOne) {
    std::string cid = harness.newUser(kKeyC, "Cy");
    HandlerResult first = harness.send(kKeyA, client::createAuto(11, ann, kLetters));
    Document waiting = parse(first.replies[0]);
    expectOk(waiting);
    // Nobody else is waiting, so the request opens a match with Ann as its single player, and
    // there is no one to push to.
    EXPECT_EQ(waiting["match"]["players"].Size(), 1u);
    EXPECT_STREQ(waiting["match"]["state"].GetString(), "waiting");
    EXPECT_TRUE(first.pushes.empty());

    // Ann's second request neither pairs her with herself nor parks a
    // second match.
    Document own = harness.ask(kKeyA, client::createAuto(12, ann, kLetters));
    EXPECT_STREQ(own["status"].GetString(), "error");
    EXPECT_NE(std::string(own["msg"].GetString()).find("already have a match waiting"),
              std::string::npos);

    // Bob asks with letters that differ from Ann's, so the check of the board further down can
    // tell whose letters were kept.
    HandlerResult joined =
        harness.send(kKeyB, client::createAuto(13, bob, "ZZZZZZZZZZZZZZZZZZZZZZZZZ"));
    Document reply = parse(joined.replies[0]);
    expectOk(reply);
    const auto& match = reply["match"];
    EXPECT_EQ(match["match_id"], waiting["match"]["match_id"]);
    ASSERT_EQ(match["players"].Size(), 2u);
    // The creator comes first in the player list and the joiner second; clients and the tile
    // states depend on that order staying put.
    EXPECT_EQ(match["players"][0]["user_id"].GetString(), ann);
    EXPECT_EQ(match["players"][1]["user_id"].GetString(), bob);
    EXPECT_STREQ(match["players"][1]["user_data"]["nickname"].GetString(), "Bob");
    EXPECT_EQ(match["match_data"]["letters"].GetString(), kLetters); // the creator's board

    // Only Ann is pushed to: Bob learns of the match from his own reply.
    ASSERT_EQ(joined.pushes.size(), 1u);
    EXPECT_EQ(joined.pushes[0].userId, ann);
    Document push = parse(joined.pushes[0].text);
    EXPECT_STREQ(push["type"].GetString(), "join_match");
    // Pushes carry a negative msg_id, which keeps them apart from replies, whose ids echo the
    // positive ones the tests send.
    EXPECT_LT(push["msg_id"].GetInt64(), 0);
    EXPECT_TRUE(push["push_id"].IsString());
    EXPECT_EQ(push["match"]["players"].Size(), 2u);

    // Paired, Ann may wait again; the next one pairs with her, then a new
    // one waits.
    Document again = harness.ask(kKeyA, client::createAuto(14, ann, kLetters));
    expectOk(again);
    Document next = harness.ask(kKeyC, client::createAuto(15, cid, kLetters));
    EXPECT_EQ(next["match"]["match_id"], again["match"]["match_id"]);
    // Cy's previous request used up the waiting match, so this one finds none and opens a new
    // match with one player.
    Document fresh = harness.ask(kKeyC, client::createAuto(16, cid, kLetters));
    EXPECT_EQ(fresh["match"]["players"].Size(), 1u);
}

// Several matches wait only in a database from before one waiting match per
// player; pairing then takes a creator who is online over an older one.
TEST(MessageHandlerPairingTest, PrefersAWaitingMatchWhoseCreatorIsOnline) {
    // Declared before the harness because the presence function reads it by reference, which lets
    // each case below change who is online without building a new harness.
    std::string online;
    HandlerHarness harness([&](const std::string& userId) { return userId == online; });
    std::string gone = harness.newUser(kKeyA, "Gone");
    std::string here = harness.newUser(kKeyB, "Here");
    std::string cy = harness.newUser(kKeyC, "Cy");
    // Written straight to the store, since the handler refuses a player's second waiting match and
    // could not produce this state.
    Store& store = harness.getStore();
    ASSERT_TRUE(store.beginBatch());
    for (const char* id : {"gone-1", "gone-2", "here-1"}) {
        StoredMatch match;
        match.id = id;
        match.letters = HandlerHarness::kLetters;
        // The owner follows from the first letter of the match id: the two "gone" matches belong
        // to Gone, the other to Here. One player and the automatic flag make a match that waits to
        // be joined.
        match.players = {id[0] == 'g' ? gone : here};
        match.automatic = true;
        store.insertMatch(match);
    }
    ASSERT_TRUE(store.commitBatch());

    struct Case {
        std::string online;
        const char* joined;
    };
    // With Here online the first row expects "here-1", though both "gone" matches were inserted
    // earlier. The second expects "gone-1", the oldest of the two that are then left.
    const Case cases[] = {{here, "here-1"}, {"", "gone-1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.joined);
        online = c.online;
        Document reply =
            harness.ask(kKeyC, client::createAuto(harness.nextId(), cy, HandlerHarness::kLetters));
        expectOk(reply);
        EXPECT_STREQ(reply["match"]["match_id"].GetString(), c.joined);
    }
}

TEST_F(MessageHandlerTest, InvitationMakesAMatchAndTellsTheOpponent) {
    // Unlike an automatic match, an invitation has both players from the start, so it is "running"
    // at once and Bob may be told about it.
    HandlerResult created = harness.send(kKeyA, client::createWith(16, ann, bob, kLetters));
    Document reply = parse(created.replies[0]);
    expectOk(reply);
    EXPECT_EQ(reply["match"]["players"].Size(), 2u);
    EXPECT_STREQ(reply["match"]["state"].GetString(), "running");
    ASSERT_EQ(created.pushes.size(), 1u);
    EXPECT_EQ(created.pushes[0].userId, bob);
    EXPECT_STREQ(parse(created.pushes[0].text)["type"].GetString(), "invited_match");

    expectRefused(harness.ask(kKeyA, client::createWith(17, ann, ann, kLetters)), "yourself");
    expectRefused(harness.ask(kKeyA, client::createWith(18, ann, "nobody", kLetters)),
                  "Unknown opponent");
    // Turns an automatic request into one of method "player", which leaves it without an
    // opponent_user_id. The harness call with createWith always fills that field in, so it cannot
    // make this request.
    std::string noOpponent =
        replace(client::createAuto(19, ann, kLetters), "\"auto\"", "\"player\"");
    expectRefused(harness.ask(kKeyA, noOpponent), "user id");
}

TEST_F(MessageHandlerTest, WholeMatchToItsEnd) {
    Document match = invite();
    const auto& words = kTestBoardWords;
    // Ann takes the even turns and Bob the odd ones. An even number of words thus ends with Bob,
    // as the last_player check expects.
    for (size_t i = 0; i < std::size(words); ++i) {
        bool annMoves = i % 2 == 0;
        SCOPED_TRACE(words[i]);
        Document turn =
            client::playTurn(match, annMoves ? ann : bob, words[i],
                             client::tilesFor(kLetters, words[i], client::statesOf(match)));
        HandlerResult result = harness.send(
            annMoves ? kKeyA : kKeyB, client::submit(harness.nextId(), annMoves ? ann : bob, turn));
        Document reply = parse(result.replies[0]);
        expectOk(reply);
        ASSERT_EQ(result.pushes.size(), 1u);
        EXPECT_EQ(result.pushes[0].userId, annMoves ? bob : ann);
        Document push = parse(result.pushes[0].text);
        EXPECT_STREQ(push["type"].GetString(), "update_match");
        // The client worked out the tile states in turn, and the push holds those the server sends
        // to the other side. Comparing them shows that both apply the same rules for taking tiles.
        EXPECT_EQ(push["match"]["match_data"]["letter_stats"], turn["match_data"]["letter_stats"]);
        // The next turn is built on the server's answer, so a mistake in one turn is not covered
        // up by the test's own copy.
        match.CopyFrom(reply["match"], match.GetAllocator());
    }
    EXPECT_STREQ(match["state"].GetString(), "finished");
    EXPECT_EQ(match["match_data"]["last_player"].GetString(), bob);
    EXPECT_EQ(match["match_data"]["played_words"][ann.c_str()].Size(), 4u);
    // Ann owns CATS BIRD FOX COW = 14 tiles against Bob's 11.
    int annTiles = 0;
    for (const auto& s : match["match_data"]["letter_stats"].GetArray()) {
        // The states 1 and 2 both count as tiles of the first player, here Ann; each match adds 1
        // to the sum. Her 14 and Bob's 11 make up all 25 tiles.
        annTiles += s.GetInt() == 1 || s.GetInt() == 2;
    }
    EXPECT_EQ(annTiles, 14);
    // A finished match takes no further turn, even from the player whose turn would come next.
    expectRefused(harness.ask(kKeyA, client::submit(harness.nextId(), ann,
                                                    client::playTurn(match, ann, "", {}))),
                  "over");
}

TEST_F(MessageHandlerTest, TurnSentTwiceIsAppliedOnce) {
    Document match = invite();
    // Built once and sent unchanged three times, as a client does that got no answer and tries
    // again.
    Document turn = client::playTurn(match, ann, "CATS", {0, 1, 2, 3});
    HandlerResult first = harness.send(kKeyA, client::submit(20, ann, turn));
    expectOk(parse(first.replies[0]));
    EXPECT_EQ(first.pushes.size(), 1u);
    // Taken after the first submit, so the repeats are measured against the state with the turn
    // applied once.
    std::string after = harness.dump();

    // The repeats use new message ids, so the server has to know them by the turn itself. They are
    // answered "ok" with their own id, and Bob is not pushed to again.
    for (int msgId : {21, 22}) {
        HandlerResult again = harness.send(kKeyA, client::submit(msgId, ann, turn));
        Document reply = parse(again.replies[0]);
        expectOk(reply);
        EXPECT_EQ(reply["msg_id"].GetInt(), msgId);
        EXPECT_TRUE(again.pushes.empty());
        EXPECT_EQ(harness.dump(), after);
    }
}

// The creator of an automatic match moves first, before anyone joins; the
// joiner then sees that turn and answers it.
TEST_F(MessageHandlerTest, CreatorPlaysOnAWaitingMatch) {
    Document waiting = harness.ask(kKeyA, client::createAuto(30, ann, kLetters));
    Document match;
    // The waiting match has one player, and the turn is built from it just as from a running one.
    match.CopyFrom(waiting["match"], match.GetAllocator());
    HandlerResult played = harness.send(
        kKeyA, client::submit(31, ann, client::playTurn(match, ann, "CATS", {0, 1, 2, 3})));
    expectOk(parse(played.replies[0]));
    EXPECT_TRUE(played.pushes.empty()); // nobody to tell yet

    // Bob's reply is the match Ann has already moved in, with her turn in it, so he can answer
    // without fetching anything else.
    Document joined = harness.ask(kKeyB, client::createAuto(32, bob, kLetters));
    EXPECT_EQ(joined["match"]["match_data"]["last_player"].GetString(), ann);
    EXPECT_EQ(joined["match"]["match_data"]["played_words"][ann.c_str()].Size(), 1u);
    expectOk(play(kKeyB, bob, joined["match"], "DOG"));
}

TEST_F(MessageHandlerTest, PushesComeBackAtEachLoginUntilAcknowledged) {
    Document match = invite(); // Bob has an invitation waiting
    // Leaves Bob a second push, so two are waiting when he logs in.
    expectOk(play(kKeyA, ann, match, "CATS"));

    HandlerResult login = harness.send(kKeyB, client::loginAs(40, bob));
    EXPECT_EQ(login.boundUser, bob);
    // One reply to the login itself and two stored pushes, in the order they arose; hence indexes
    // 1 and 2 below.
    ASSERT_EQ(login.replies.size(), 3u);
    Document invited = parse(login.replies[1]);
    Document update = parse(login.replies[2]);
    EXPECT_STREQ(invited["type"].GetString(), "invited_match");
    EXPECT_STREQ(update["type"].GetString(), "update_match");
    // Sent again, a push carries the match as it is now.
    EXPECT_EQ(invited["match"]["match_data"]["last_player"].GetString(), ann);

    // Someone else acknowledging Bob's push does not remove it.
    expectOk(harness.ask(kKeyA, client::pushResponse(41, ann, invited["push_id"].GetString())));
    EXPECT_EQ(harness.send(kKeyB, client::loginAs(42, bob)).replies.size(), 3u);

    // Now the owner acknowledges the invitation, and the login after it brings the login reply and
    // the update alone.
    expectOk(harness.ask(kKeyB, client::pushResponse(43, bob, invited["push_id"].GetString())));
    HandlerResult later = harness.send(kKeyB, client::loginAs(44, bob));
    ASSERT_EQ(later.replies.size(), 2u);
    EXPECT_EQ(parse(later.replies[1])["push_id"], update["push_id"]);
    // A numeric push id, as some clients echo it, acknowledges too.
    std::string numeric = "{\"push_id\":";
    // The push id arrives as a JSON string. Appending its text without quotes turns it into a
    // number, which is why this request is put together by hand.
    numeric += update["push_id"].GetString();
    numeric += ",\"type\":\"push_response\",\"user\":{\"user_id\":\"";
    numeric += bob;
    numeric += "\"},\"msg_id\":45}";
    expectOk(harness.ask(kKeyB, numeric));
    // Only the reply to the login is left, so both pushes are gone for good.
    EXPECT_EQ(harness.send(kKeyB, client::loginAs(46, bob)).replies.size(), 1u);
}

TEST_F(MessageHandlerTest, LeavingEndsTheMatchForBoth) {
    Document match = invite();
    expectOk(play(kKeyA, ann, match, "CATS"));

    HandlerResult left = harness.send(kKeyA, client::leave(50, ann, match));
    Document reply = parse(left.replies[0]);
    expectOk(reply);
    EXPECT_STREQ(reply["match"]["state"].GetString(), "left");
    ASSERT_EQ(left.pushes.size(), 1u);
    EXPECT_EQ(left.pushes[0].userId, bob);
    EXPECT_STREQ(parse(left.pushes[0].text)["type"].GetString(), "leave_match");

    // The match leaves Ann's list at once but stays in Bob's, marked "left", until he removes it
    // himself.
    EXPECT_EQ(harness.ask(kKeyA, client::getMatches(51, ann))["matches"].Size(), 0u);
    Document bobs = harness.ask(kKeyB, client::getMatches(52, bob));
    ASSERT_EQ(bobs["matches"].Size(), 1u);
    EXPECT_STREQ(bobs["matches"][0]["state"].GetString(), "left");
    // Bob would be next to move, so the refusal is due to the state of the match and not to the
    // order of turns.
    expectRefused(play(kKeyB, bob, bobs["matches"][0], "DOG"), "left");

    // Leaving again is harmless; Bob removing it tells nobody.
    HandlerResult again = harness.send(kKeyA, client::leave(53, ann, match));
    expectOk(parse(again.replies[0]));
    EXPECT_TRUE(again.pushes.empty());
    // The same request has another effect for Bob: the match has already ended, so it just clears
    // his list and there is nobody to push to.
    HandlerResult removed = harness.send(kKeyB, client::leave(54, bob, match));
    expectOk(parse(removed.replies[0]));
    EXPECT_TRUE(removed.pushes.empty());
    // Removing a match drops the pushes still waiting for it.
    EXPECT_EQ(harness.send(kKeyB, client::loginAs(55, bob)).replies.size(), 1u);

    std::string cid = harness.newUser(kKeyC, "Cy");
    // Cy knows the match id and uses a valid key of her own, yet only a player of the match may
    // leave it.
    expectRefused(harness.ask(kKeyC, client::leave(56, cid, match)), "not a player");
}

TEST_F(MessageHandlerTest, MatchesListedOldestChangeFirst) {
    Document first = invite();
    Document second = invite();
    Document third = invite();
    // Playing in the first match moves it to the end, so the expected order is second, third,
    // first. Sorting by creation would put it in front.
    expectOk(play(kKeyA, ann, first, "CATS")); // now the newest change
    Document list = harness.ask(kKeyB, client::getMatches(60, bob));
    expectOk(list);
    ASSERT_EQ(list["matches"].Size(), 3u);
    EXPECT_EQ(list["matches"][0]["match_id"], second["match_id"]);
    EXPECT_EQ(list["matches"][1]["match_id"], third["match_id"]);
    EXPECT_EQ(list["matches"][2]["match_id"], first["match_id"]);
    // Bob's list carries the whole match, so he can read Ann's word from it without another
    // request.
    EXPECT_EQ(list["matches"][2]["match_data"]["played_words"][ann.c_str()][0]["word"], "CATS");
}

} // namespace
