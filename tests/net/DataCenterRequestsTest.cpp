/*
 * Checks what the data centre sends for each request and what it remembers until the reply. A
 * request gets the next message id and, except for push responses, a pending record. Submit and
 * leave requests are retained: their records keep the whole message, survive a closed socket and a
 * restart through UserDefault, and go out again under new ids. Other records are dropped when the
 * socket closes. RestartedDataCenter plays the part of the next start of the game, reading the
 * store that the first centre wrote.
 */
#include "DataCenterFixture.h"
#include "RestartedDataCenter.h"

#include "net/WebSocketClient.h"

#include <functional>

namespace {

using DataCenterRequestsTest = DataCenterFixture;

// The 25 random letters of a create request, replaced so texts compare.
std::string withoutLetters(std::string text) {
    // Cuts the letters out only when a quote follows exactly 25 characters after the key. A board
    // of another length stays as it is, so the comparison with "L" fails. The size check comes
    // first and keeps the index inside the text.
    const std::string key = R"("letters":")";
    size_t at = text.find(key);
    if (at != std::string::npos && at + key.size() + 25 < text.size() &&
        text[at + key.size() + 25] == '"') {
        text.replace(at + key.size(), 25, "L");
    }
    return text;
}

// The 25 neutral letter states of a new match: one zero and 24 more.
std::string zeros() {
    std::string out = "0";
    for (int i = 1; i < 25; ++i) {
        out += ",0";
    }
    return out;
}

TEST_F(DataCenterRequestsTest, ExactTextOfEveryRequest) {
    signIn("me", "Ann");
    const std::string me = user("me", "Ann");
    const std::string created =
        R"("match":{"match_data":{"letters":"L","letter_stats":[)" + zeros() + "]}}";
    struct Case {
        std::string name;
        // Takes the centre as an argument, so these lambdas need no capture.
        std::function<uint32_t(GameDataCenter*)> send;
        std::string expected; // "msg_id" is appended
        // None means that no pending record is expected, as for a push response.
        GameDataCenterMessageType tracked;
        bool retained;
    };
    // No replies arrive during the run, so the records pile up from row to row. A login by name
    // sends a user without an id. The submitted and left matches are given a match id alone and go
    // out with an empty match_data added.
    const Case cases[] = {
        {"login with user",
         [](GameDataCenter* c) { return c->loginWithUserInfo(c->getCurrentUser()); },
         R"({"type":"user_login","user":)" + me, GameDataCenterMessageTypeLogin, false},
        {"login with name",
         [](GameDataCenter* c) { return c->loginWithUserName(String::create("Zoë")); },
         R"({"type":"user_login","user":{"user_data":{"nickname":"Zoë"}})",
         GameDataCenterMessageTypeLogin, false},
        {"create auto", [](GameDataCenter* c) { return c->createMatch(); },
         R"({"type":"create_match","user":)" + me + "," + created +
             R"(,"max_players":2,"opponent_user_id":[],"create_method":"auto","game":"quillstead")",
         GameDataCenterMessageTypeCreateMatch, false},
        {"create with player",
         [](GameDataCenter* c) {
             GameUser* other = GameUser::create();
             other->setUserUUID(String::create("you"));
             return c->createMatchWithUser(other);
         },
         R"({"type":"create_match","user":)" + me + "," + created +
             R"(,"max_players":2,"opponent_user_id":["you"],"create_method":"player",)"
             R"("game":"quillstead")",
         GameDataCenterMessageTypeCreateMatch, false},
        {"submit",
         [](GameDataCenter* c) {
             return c->submitMatch(GameMatch::matchWithMatchInfo(
                 JSONParser::parserData(R"({"match_id":"m1"})")->getDictionaryObject()));
         },
         R"({"type":"submit_match","game":"quillstead","user":)" + me +
             R"(,"match":{"match_id":"m1","match_data":{}})",
         GameDataCenterMessageTypeSubmitMatch, true},
        {"leave",
         [](GameDataCenter* c) {
             return c->leavematch(GameMatch::matchWithMatchInfo(
                 JSONParser::parserData(R"({"match_id":"m2"})")->getDictionaryObject()));
         },
         R"({"type":"leave_match","game":"quillstead","user":)" + me +
             R"(,"match":{"match_id":"m2","match_data":{}})",
         GameDataCenterMessageTypeLeaveMatch, true},
        {"list", [](GameDataCenter* c) { return c->listMatches(); },
         R"({"type":"get_matches","game":"quillstead","user":)" + me,
         GameDataCenterMessageTypeListMatches, false},
        {"push response",
         [](GameDataCenter* c) { return c->notificationProcessed(String::create("p9")); },
         R"({"push_id":"p9","type":"push_response","user":)" + me, GameDataCenterMessageTypeNone,
         false},
        // Last: it renames the signed-in user.
        {"change profile",
         [](GameDataCenter* c) { return c->modifyUserName(String::create("Annie")); },
         R"({"type":"change_profile","user":)" + user("me", "Annie"),
         GameDataCenterMessageTypeChangeProfile, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The earlier rows' records are still there, so the new one is expected at the end, at
        // exactly this index.
        size_t pendingBefore = center->getPendingMessages()->count();
        uint32_t id = c.send(center);
        EXPECT_EQ(id, WebSocketClient::getLastMessageID());
        // The expected texts stop before the closing brace: msg_id is the last member of a
        // message, added when it is sent.
        EXPECT_EQ(withoutLetters(lastSent()),
                  c.expected + R"(,"msg_id":)" + std::to_string(id) + "}");
        if (c.tracked == GameDataCenterMessageTypeNone) {
            EXPECT_EQ(center->getPendingMessages()->count(), pendingBefore);
            continue;
        }
        ASSERT_EQ(center->getPendingMessages()->count(), pendingBefore + 1);
        GameMessage* record = pending(pendingBefore);
        EXPECT_EQ(record->getMessageID(), id);
        EXPECT_EQ(record->getMessageType(), c.tracked);
        EXPECT_EQ(record->getRetryType(), c.retained ? GameDataCenterMessageRetryTypeRestore
                                                     : GameDataCenterMessageRetryTypeNone);
        if (c.retained) {
            // The kept message is the sent one including its msg_id, so the two texts must be
            // equal. Requests that are not retained keep no message.
            EXPECT_EQ(JSONParser::textOfObject(record->getPostData()), lastSent());
        } else {
            EXPECT_EQ(record->getPostData(), nullptr);
        }
    }
    // The nickname change counts at once and is stored.
    EXPECT_EQ(center->getCurrentUser()->getUserName()->getText(), "Annie");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey(kLocalUserInfoKey), user("me", "Annie"));
}

TEST_F(DataCenterRequestsTest, FirstMessageOfARunIsTwoAndIdsFollowEachOther) {
    // The counter is static and shared by the whole process, so the exact numbers can be checked
    // just while nothing has been sent.
    if (WebSocketClient::getLastMessageID() != 1) {
        GTEST_SKIP() << "another test of this process has sent already (ctest runs each alone)";
    }
    // The counter stands at 1 and is raised before use, which makes 2 the first id.
    EXPECT_EQ(center->loginWithUserName(String::create("Ann")), 2u);
    EXPECT_EQ(pending(0)->getMessageID(), 2u);
    EXPECT_EQ(center->loginWithUserName(String::create("Ann")), 3u);
}

TEST_F(DataCenterRequestsTest, RequestsWithoutTheirSubjectSendNothing) {
    signIn();
    // The three calls report a missing subject differently: the largest signed 32-bit number, -1
    // seen through an unsigned type, and 0. A caller cannot test for one value. What they share is
    // that nothing is sent and no record is made.
    EXPECT_EQ(center->createMatchWithUser(nullptr), 2147483647u);
    EXPECT_EQ(static_cast<int32_t>(center->notificationProcessed(nullptr)), -1);
    EXPECT_EQ(center->loginWithUserInfo(nullptr), 0u);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(center->getPendingMessages()->count(), 0u);
}

TEST_F(DataCenterRequestsTest, WithoutSignedInUserRetainedRequestsUseTheStoredUser) {
    GameMatch* match = GameMatch::matchWithMatchInfo(
        JSONParser::parserData(R"({"match_id":"m1"})")->getDictionaryObject());
    // Nobody signed in and nobody stored: nothing goes out.
    EXPECT_EQ(center->submitMatch(match), 0u);
    EXPECT_EQ(center->leavematch(match), 0u);
    EXPECT_TRUE(sent().empty());

    // Written straight to the store, so the data centre still has no current user.
    UserDefault::getInstance()->setStringForKey(kLocalUserInfoKey, user("me", "Ann"));
    struct Case {
        const char* name;
        std::function<uint32_t()> send;
    };
    // These requests need a signed-in user; the stored one does not help them. They return 0 and
    // leave no record behind.
    const Case notSent[] = {
        {"create", [&] { return center->createMatch(); }},
        {"list", [&] { return center->listMatches(); }},
        {"rename", [&] { return center->modifyUserName(String::create("X")); }},
        {"ack", [&] { return center->notificationProcessed(String::create("p1")); }},
        {"invite", [&] { return center->createMatchWithUser(GameUser::create()); }},
    };
    for (const Case& c : notSent) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.send(), 0u);
    }
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(center->getPendingMessages()->count(), 0u);

    // The same call that returned 0 above now succeeds, with the user text read from the store.
    uint32_t id = center->submitMatch(match);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(lastSent(), R"({"type":"submit_match","game":"quillstead","user":)" +
                              user("me", "Ann") +
                              R"(,"match":{"match_id":"m1","match_data":{}},"msg_id":)" +
                              std::to_string(id) + "}");
    ASSERT_EQ(center->getPendingMessages()->count(), 1u);
    EXPECT_EQ(pending(0)->getRetryType(), GameDataCenterMessageRetryTypeRestore);
}

TEST_F(DataCenterRequestsTest, RetainedRequestSurvivesCloseAndGoesOutTwiceAfterReopen) {
    signIn();
    host.openSocket();
    GameMatch* played =
        GameMatch::matchWithMatchInfo(JSONParser::parserData(match())->getDictionaryObject());
    // The retained submit is placed between two requests that are not retained, so the close has
    // something to drop on both sides of it.
    center->listMatches();
    uint32_t firstID = center->submitMatch(played);
    center->createMatch();

    // Starts as false, so the check after the close also fails if the observer was never called.
    bool connectedDuringClose = false;
    NotificationCenter::getInstance()->addObserver(
        this, kGameDataCenterDidCloseNotification, [&](Ref*) {
            // While the close is being announced, the client still counts as connected and the
            // user is still there. Both are gone once closeSocket returns, so an observer that
            // needs them must read them during the announcement.
            connectedDuringClose = center->getWebSocketClient()->getConnected();
            EXPECT_NE(center->getCurrentUser(), nullptr);
        });
    host.closeSocket();
    EXPECT_TRUE(connectedDuringClose);
    EXPECT_FALSE(center->checkGameDataCenterReady());
    EXPECT_EQ(center->getCurrentUser(), nullptr);
    // The list and create records are gone, and the submit keeps its old id until it is sent
    // again.
    ASSERT_EQ(center->getPendingMessages()->count(), 1u);
    EXPECT_EQ(pending(0)->getMessageID(), firstID);

    // Reopen: the open is announced before the re-send, and the re-send
    // carries a fresh id in the stored message too.
    host.clearCalls();
    posted.clear();
    // Notes how many messages had gone out at each open announcement. A single 0 means one
    // announcement, made before the re-send.
    std::vector<size_t> sentWhenOpened;
    NotificationCenter::getInstance()->addObserver(
        this, kGameDataCenterDidOpenNotification,
        [&](Ref*) { sentWhenOpened.push_back(sent().size()); });
    host.openSocket();
    ASSERT_EQ(sentWhenOpened, std::vector<size_t>{0});
    ASSERT_EQ(sent().size(), 1u);
    // Still the same single record: a re-send renumbers it and adds no second one.
    uint32_t secondID = pending(0)->getMessageID();
    EXPECT_GT(secondID, firstID);
    EXPECT_EQ(JSONParser::textOfObject(pending(0)->getPostData()), sent()[0]);
    // The closing brace is part of the search, so an id of 1 could not be found inside 12.
    EXPECT_NE(sent()[0].find(R"("msg_id":)" + std::to_string(secondID) + "}"), std::string::npos);

    // The login that follows restores again: a third send, and only the
    // reply to the latest one is matched.
    signIn();
    // Restoring does not wait for a reply to the previous send, so the request goes out a third
    // time under another id.
    center->restoreRequests();
    uint32_t thirdID = pending(0)->getMessageID();
    EXPECT_GT(thirdID, secondID);
    // Replies to the two earlier sends no longer fit a record, since its id has moved on. They
    // announce nothing and leave the request pending.
    for (uint32_t old : {firstID, secondID}) {
        host.receiveMessage(R"({"msg_id":)" + std::to_string(old) +
                            R"(,"type":"submit_match","status":"ok","msg":""})");
    }
    EXPECT_TRUE(posted.empty());
    host.receiveMessage(R"({"msg_id":)" + std::to_string(thirdID) +
                        R"(,"type":"submit_match","status":"ok","msg":""})");
    ASSERT_EQ(postedNames(), std::vector<std::string>{kGameDataCenterDidFinishRequestNotification});
    EXPECT_EQ(center->getPendingMessages()->count(), 0u);
}

TEST_F(DataCenterRequestsTest, CloseKeepsOnlyRetainedRecordsInOrder) {
    signIn();
    // An empty match is enough here, as the test looks at the records and not at their texts.
    GameMatch* match = GameMatch::create();
    uint32_t a = center->submitMatch(match);
    center->listMatches();
    uint32_t b = center->leavematch(match);
    center->createMatch();
    host.closeSocket();
    // Of submit, list, leave and create, the first and third stay, in their old order and with
    // their ids unchanged.
    ASSERT_EQ(center->getPendingMessages()->count(), 2u);
    EXPECT_EQ(pending(0)->getMessageID(), a);
    EXPECT_EQ(pending(1)->getMessageID(), b);
    // The dropped requests are not announced as finished. A screen that waits for one has the
    // close announcement to go by.
    EXPECT_EQ(postedNames(), std::vector<std::string>{kGameDataCenterDidCloseNotification});
}

TEST_F(DataCenterRequestsTest, HereWeGoOpensOnlyWhenClosed) {
    center->hereWeGo();
    // The host has been asked to open but has not reported an open socket yet; openSocket below
    // does that.
    EXPECT_EQ(host.callsNamed("openWebSocket").size(), 1u);
    host.openSocket();
    center->hereWeGo();
    // The count stays at one because the socket is already open.
    EXPECT_EQ(host.callsNamed("openWebSocket").size(), 1u);
    EXPECT_TRUE(center->checkGameDataCenterReady());
}

TEST_F(DataCenterRequestsTest, MissingHostMethodSkipsTheSendButKeepsTheId) {
    host.removeMethod("sendMessage");
    uint32_t before = WebSocketClient::getLastMessageID();
    // The id is used up and the record is made although the message never reached the host, so the
    // caller sees an ordinary id.
    EXPECT_EQ(center->loginWithUserName(String::create("Ann")), before + 1);
    EXPECT_TRUE(host.getCalls().empty());
    EXPECT_EQ(center->getPendingMessages()->count(), 1u);
}

TEST_F(DataCenterRequestsTest, RetainedRequestsOutliveARestartUntilTheirReply) {
    signIn();
    host.openSocket();
    GameMatch* played =
        GameMatch::matchWithMatchInfo(JSONParser::parserData(match())->getDictionaryObject());
    uint32_t submitID = center->submitMatch(played);
    center->listMatches();
    uint32_t leaveID = center->leavematch(played);
    // The list request sits at index 1, between the two retained ones. The texts are copied now
    // because the host's calls are cleared later.
    const std::string submitText = sent()[0];
    const std::string leaveText = sent()[2];

    // The game is closed before any reply: a new start has the two retained
    // requests, without ids until they are sent again.
    UserDefault::getInstance()->setFilePath(fresh->storePath.string());
    RestartedDataCenter* restarted = RestartedDataCenter::create();
    Array* records = restarted->getPendingMessages();
    ASSERT_EQ(records->count(), 2u);
    auto* first = static_cast<GameMessage*>(records->objectAtIndex(0));
    auto* second = static_cast<GameMessage*>(records->objectAtIndex(1));
    EXPECT_EQ(first->getMessageType(), GameDataCenterMessageTypeSubmitMatch);
    EXPECT_EQ(second->getMessageType(), GameDataCenterMessageTypeLeaveMatch);
    // The record has no id yet, while its kept message still contains the msg_id of the earlier
    // run. Sending it again replaces both.
    EXPECT_EQ(first->getMessageID(), 0u);
    EXPECT_EQ(JSONParser::textOfObject(first->getPostData()), submitText);
    EXPECT_EQ(JSONParser::textOfObject(second->getPostData()), leaveText);
    // A reply to the earlier run's number is not theirs.
    restarted->webSocketClientDidRecvData(JSONParser::parserData(
        R"({"msg_id":)" + std::to_string(submitID) + R"(,"type":"submit_match","status":"ok"})"));
    EXPECT_EQ(records->count(), 2u);

    host.clearCalls();
    // Sends both requests in their stored order; the submit comes first again.
    restarted->restoreRequests();
    ASSERT_EQ(sent().size(), 2u);
    // The restart happens inside one process, so the counter runs on and the new id lies above the
    // last one of the earlier run.
    EXPECT_GT(first->getMessageID(), leaveID);
    EXPECT_EQ(sent()[0], JSONParser::textOfObject(first->getPostData()));
    restarted->webSocketClientDidRecvData(
        JSONParser::parserData(R"({"msg_id":)" + std::to_string(first->getMessageID()) +
                               R"(,"type":"submit_match","status":"ok"})"));
    // The same array as before, now one shorter: a matched reply removes its record here as well.
    ASSERT_EQ(records->count(), 1u);

    // Only the leave is left for the start after.
    UserDefault::getInstance()->setFilePath(fresh->storePath.string());
    // A second restart shows that the finished submit has also left the store, not just the list
    // in memory.
    Array* left = RestartedDataCenter::create()->getPendingMessages();
    ASSERT_EQ(left->count(), 1u);
    EXPECT_EQ(static_cast<GameMessage*>(left->objectAtIndex(0))->getMessageType(),
              GameDataCenterMessageTypeLeaveMatch);
}

TEST_F(DataCenterRequestsTest, UnreadableRetainedRequestsAreLeftOut) {
    // Text that is no JSON, a single request that is not inside a list, and a list whose entries
    // are a number, a request of a kind that is not retained, and a dictionary without a type.
    const std::string texts[] = {
        "not json",
        R"({"type":"submit_match"})",
        R"([1,{"type":"get_matches","msg_id":4},{"msg_id":5}])",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        UserDefault::getInstance()->setStringForKey(kLocalRetainedRequestsKey, text);
        // A new centre is created for each text, because the stored requests are read when it
        // starts. Unusable content leads to an empty list and does not stop the start.
        EXPECT_EQ(RestartedDataCenter::create()->getPendingMessages()->count(), 0u);
    }
}

} // namespace
