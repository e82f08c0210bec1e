/*
 * Feeds server messages to the data centre as text and checks what it makes of them. A reply is
 * paired with a pending record by its msg_id, fills that record in and is announced with it, while
 * a push carries a negative id, is announced with its match and is acknowledged by its push_id.
 * The remaining tests cover system notifications, text that cannot be used, a client without a
 * delegate and a socket that closes before it opened. Most tests sign in first and then compare
 * the announcements, the sent messages and the pending list.
 */
#include "DataCenterFixture.h"

namespace {

using DataCenterRepliesTest = DataCenterFixture;

std::string idText(uint32_t id) {
    return std::to_string(id);
}

TEST_F(DataCenterRepliesTest, RepliesCompleteTheirRecordWithTheResultOfTheirKind) {
    signIn();
    struct Case {
        std::string name;
        std::function<uint32_t()> send;
        std::string members; // after "msg_id"
        std::string status;
        // What the record's response is: "user", "match", "matches:N" or "none".
        std::string response;
    };
    // An ok status does not promise a response. A submit reply leaves it null although a match
    // came with it, and so do an empty list, a list that is not an array and a reply without a
    // type.
    const Case cases[] = {
        {"login", [&] { return center->loginWithUserName(String::create("Ann")); },
         R"("type":"user_login","status":"ok","msg":"","user":)" + user("me", "Ann"), "ok", "user"},
        {"create", [&] { return center->createMatch(); },
         R"("type":"create_match","status":"ok","msg":"","match":)" + match(), "ok", "match"},
        {"create refused", [&] { return center->createMatch(); },
         R"("type":"create_match","status":"error","msg":"no such player")", "error", "none"},
        {"submit", [&] { return center->submitMatch(GameMatch::create()); },
         R"("type":"submit_match","status":"ok","msg":"","match":)" + match(), "ok", "none"},
        {"list", [&] { return center->listMatches(); },
         R"("type":"get_matches","status":"ok","msg":"","matches":[)" + match() + "," + match() +
             "]",
         "ok", "matches:2"},
        {"empty list", [&] { return center->listMatches(); },
         R"("type":"get_matches","status":"ok","msg":"","matches":[])", "ok", "none"},
        {"list of wrong kind", [&] { return center->listMatches(); },
         R"("type":"get_matches","status":"ok","msg":"","matches":{"a":1})", "ok", "none"},
        {"leave", [&] { return center->leavematch(GameMatch::create()); },
         R"("type":"leave_match","status":"ok","msg":"","match":)" + match(), "ok", "match"},
        {"no type", [&] { return center->listMatches(); }, R"("status":"ok","msg":"")", "ok",
         "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        posted.clear();
        // The request is made here and not while the table is built, so one record is pending at a
        // time and its id is known just before the reply is put together.
        uint32_t id = c.send();
        host.receiveMessage(R"({"msg_id":)" + idText(id) + "," + c.members + "}");
        // One reply gives exactly one announcement. This has to stop the test on failure, because
        // posted[0] is read next.
        ASSERT_EQ(postedNames(),
                  std::vector<std::string>{kGameDataCenterDidFinishRequestNotification});
        // What is announced is the record of the request with its result filled in, so an observer
        // can tell by the id which request was answered.
        auto* record = dynamic_cast<GameMessage*>(posted[0].object.get());
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->getMessageID(), id);
        EXPECT_EQ(record->getStatus()->getText(), c.status);
        EXPECT_EQ(record->isOk(), c.status == "ok");
        Ref* response = record->getResponse();
        if (c.response == "user") {
            EXPECT_NE(dynamic_cast<GameUser*>(response), nullptr);
        } else if (c.response == "match") {
            auto* m = dynamic_cast<GameMatch*>(response);
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->getMatchID()->getText(), "m1");
        } else if (c.response.rfind("matches:", 0) == 0) {
            auto* list = dynamic_cast<Array*>(response);
            ASSERT_NE(list, nullptr);
            // "matches:" is eight characters long, so "matches:2" leaves "2" to compare with the
            // count.
            EXPECT_EQ(std::to_string(list->count()), c.response.substr(8));
            EXPECT_NE(dynamic_cast<GameMatch*>(list->objectAtIndex(0)), nullptr);
        } else {
            EXPECT_EQ(response, nullptr);
        }
        // An answered record leaves the pending list whether the reply was ok, refused or without
        // a type.
        EXPECT_EQ(center->getPendingMessages()->count(), 0u);
    }
}

// A refusal arrives by the same announcement as a success, so observers have to ask isOk, and the
// server's wording is found in the response message.
TEST_F(DataCenterRepliesTest, FailedReplyCarriesStatusAndMessage) {
    signIn();
    uint32_t id = center->createMatch();
    host.receiveMessage(
        R"({"msg_id":)" + idText(id) +
        R"(,"type":"create_match","status":"error","msg":"You cannot play yourself"})");
    ASSERT_EQ(posted.size(), 1u);
    auto* record = static_cast<GameMessage*>(posted[0].object.get());
    EXPECT_FALSE(record->isOk());
    EXPECT_EQ(record->getResponseMessage()->getText(), "You cannot play yourself");
}

// The user member of a login reply is taken over without regard to the status, so "u9" replaces
// "me" here even with an error.
TEST_F(DataCenterRepliesTest, RefusedLoginWithUserStillReplacesTheCurrentUser) {
    signIn("me", "Ann");
    uint32_t id = center->loginWithUserName(String::create("Other"));
    host.receiveMessage(R"({"msg_id":)" + idText(id) +
                        R"(,"type":"user_login","status":"error","msg":"x","user":)" +
                        user("u9", "Other") + "}");
    EXPECT_EQ(center->getCurrentUser()->getUserUUID()->getText(), "u9");
}

TEST_F(DataCenterRepliesTest, ReplyForNoPendingRecordChangesNothing) {
    signIn();
    center->listMatches();
    // These are an unknown number, zero, a negative number and an id given as a string. None may
    // complete the waiting list request, which is still pending afterwards.
    for (std::string id : {"999", "0", "-3", R"("2")"}) {
        SCOPED_TRACE(id);
        host.receiveMessage(R"({"msg_id":)" + id +
                            R"(,"type":"get_matches","status":"ok","msg":""})");
    }
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(center->getPendingMessages()->count(), 1u);
}

TEST_F(DataCenterRepliesTest, PushesAreAnnouncedAndAcknowledged) {
    signIn();
    struct Case {
        std::string type;
        std::string msgID;
        // Pasted in unquoted, so a number such as 17 can be told from a string, and the
        // acknowledgement must return it in the same form.
        std::string pushID; // as JSON
        bool withMatch;
        const char* announced; // null: nothing
        bool acknowledged;
    };
    // Announcing and acknowledging are decided separately. With id 0 an update is announced but
    // not acknowledged, and a known type without its match gets neither.
    const Case cases[] = {
        {"update_match", "-1", "17", true, kGameDataCenterDidRecvServerUpdateMatchNotification,
         true},
        {"join_match", "-2", R"("p-2")", true, kGameDataCenterDidRecvServerJoinMatchNotification,
         true},
        {"invited_match", "-3", R"("p-3")", true,
         kGameDataCenterDidRecvServerInvitedMatchNotification, true},
        {"leave_match", "-4", R"("p-4")", true, kGameDataCenterDidRecvServerLeaveMatchNotification,
         true},
        {"update_match", "0", R"("p-5")", true, kGameDataCenterDidRecvServerUpdateMatchNotification,
         false},
        {"update_match", "-6", R"("p-6")", false, nullptr, false},
        {"join_match", "-7", R"("p-7")", false, nullptr, false},
        {"move_reminder", "-9", R"("p-9")", true, kGameDataCenterDidRecvMoveReminderNotification,
         true},
        // What a client that knew no reminders did with one: nothing, and
        // acknowledged it, so it is not sent again.
        {"something_new", "-8", R"("p-8")", true, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + c.msgID);
        posted.clear();
        host.clearCalls();
        host.receiveMessage(R"({"msg_id":)" + c.msgID + R"(,"type":")" + c.type +
                            R"(","push_id":)" + c.pushID +
                            (c.withMatch ? R"(,"match":)" + match() : std::string()) + "}");
        if (c.announced) {
            ASSERT_EQ(postedNames(), std::vector<std::string>{c.announced});
            auto* m = dynamic_cast<GameMatch*>(posted[0].object.get());
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->getMatchID()->getText(), "m1");
        } else {
            EXPECT_TRUE(posted.empty());
        }
        if (c.acknowledged) {
            ASSERT_EQ(sent().size(), 1u);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. It fixes the order of the members and stops before the value of msg_id, which
            // is a new number each time.
            EXPECT_EQ(lastSent().rfind(R"({"push_id":)" + c.pushID +
                                           R"(,"type":"push_response","user":)" +
                                           user("me", "Ann") + R"(,"msg_id":)",
                                       0),
                      0u)
                << lastSent();
        } else {
            EXPECT_TRUE(sent().empty());
        }
    }
    // Acknowledgements are not tracked.
    EXPECT_EQ(center->getPendingMessages()->count(), 0u);
}

TEST_F(DataCenterRepliesTest, OpponentMoveRaisesSystemNotificationOnlyWhenItIsTheirs) {
    signIn();
    struct Case {
        std::string name;
        std::string data;
        std::vector<std::string> shown;
    };
    // Continues match_data in match(), hence the leading comma. The cases add last_player behind
    // it.
    const std::string theirWord = R"(,"played_words":{"you":[{"word":"CAT","index":[0,1,2]}]})";
    // The notification needs both a last player other than "me" and a word played by that player.
    // The name shown is the nickname from the players list, so "you" appears as Bo. A last_player
    // that is not a string counts as missing.
    const Case cases[] = {
        {"their move", theirWord + R"(,"last_player":"you")", {R"(Bo played "CAT")"}},
        {"my move", theirWord + R"(,"last_player":"me")", {}},
        {"no last player", theirWord, {}},
        {"their move without a word", R"(,"played_words":{},"last_player":"you")", {}},
        {"last player of the wrong kind", theirWord + R"(,"last_player":5)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.clearCalls();
        host.receiveMessage(R"({"msg_id":-1,"type":"update_match","push_id":"p","match":)" +
                            match(c.data) + "}");
        // Comparing the whole list means that the quiet cases fail on any notification, and the
        // first one fails on a second.
        EXPECT_EQ(host.textsOf("showNotification"), c.shown);
    }
}

TEST_F(DataCenterRepliesTest, MoveReminderIsASystemNotificationOnlyInTheBackground) {
    signIn();
    std::string reminder = match();
    // Inserting before the final brace puts move_time_left beside match_data and not inside it,
    // which is where a match reads it. 65000 seconds are a little over 18 hours, so the text says
    // 18.
    reminder.insert(reminder.size() - 1, R"(,"move_time_left":65000)");
    for (bool foreground : {true, false}) {
        SCOPED_TRACE(foreground ? "in front" : "behind");
        host.clearCalls();
        // The same push is sent in both states, so this flag alone decides whether the system
        // notification appears.
        center->setIsInForground(foreground);
        host.receiveMessage(R"({"msg_id":-1,"type":"move_reminder","push_id":"p","match":)" +
                            reminder + "}");
        EXPECT_EQ(host.textsOf("showNotification"),
                  foreground ? std::vector<std::string>{}
                             : std::vector<std::string>{"Your move against Bo: 18 hours left"});
    }
    center->setIsInForground(true);
}

TEST_F(DataCenterRepliesTest, MalformedTextFromTheHostIsIgnored) {
    signIn();
    // Leaves one request waiting, so that the last text has a record to complete.
    uint32_t id = center->listMatches();
    // The order matters, since the two expected announcements are compared in sequence. An update
    // whose match is a string or an array is not announced, nor is a push whose type is a number.
    // The join push does pass, because its match is a dictionary, even though the members inside
    // are of the wrong kind.
    const std::string cases[] = {
        "not json",
        "",
        "[1,2,3]",
        R"([{"msg_id":2}])",
        R"({"msg_id":"x","type":"get_matches","status":"ok"})",
        R"({"msg_id":-1,"type":"update_match","push_id":"p","match":"m1"})",
        R"({"msg_id":-1,"type":"update_match","push_id":"p","match":[]})",
        R"({"msg_id":-1,"type":7,"match":{}})",
        R"({"msg_id":-1,"type":"join_match","push_id":"p","match":{"players":"x","match_data":[]}})",
        R"({"type":"user_login","user":"me"})",
        R"({"msg_id":)" + idText(id) +
            R"(,"type":"get_matches","status":1,"msg":[],"matches":[1,"x",null]})",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        host.receiveMessage(text);
    }
    // Only the last one completes its request, with nothing usable in it; the
    // push with an empty match dictionary is still a push.
    ASSERT_EQ(postedNames(),
              (std::vector<std::string>{kGameDataCenterDidRecvServerJoinMatchNotification,
                                        kGameDataCenterDidFinishRequestNotification}));
    auto* record = static_cast<GameMessage*>(posted[1].object.get());
    // The status was a number and the message an array. Values of the wrong kind are read as null
    // and do not stop the reply from completing.
    EXPECT_EQ(record->getStatus(), nullptr);
    EXPECT_EQ(record->getResponseMessage(), nullptr);
    auto* list = dynamic_cast<Array*>(record->getResponse());
    ASSERT_NE(list, nullptr);
    // The three unusable entries are skipped, which leaves a list with nothing in it. That differs
    // from a reply with an empty matches array, where the response is null, so code reading the
    // response must cope with both.
    EXPECT_EQ(list->count(), 0u);
    // The login text with a plain string as its user must not disturb the signed-in user.
    EXPECT_EQ(center->getCurrentUser()->getUserUUID()->getText(), "me");
}

TEST_F(DataCenterRepliesTest, MessageWhileNoDelegateIsDropped) {
    signIn();
    uint32_t id = center->listMatches();
    // With no delegate the client has nobody to pass the text to.
    center->getWebSocketClient()->setDelegate(nullptr);
    host.receiveMessage(R"({"msg_id":)" + idText(id) + R"(,"type":"get_matches","status":"ok"})");
    // Setting the delegate again does not bring the message back: nothing is announced and the
    // request goes on waiting.
    center->getWebSocketClient()->setDelegate(center);
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(center->getPendingMessages()->count(), 1u);
}

// Nothing has been opened or signed in here, yet the close is announced exactly once and the
// client reports that it is not connected.
TEST_F(DataCenterRepliesTest, CloseWithoutOpenStillTellsTheDelegate) {
    host.closeSocket();
    EXPECT_EQ(postedNames(), std::vector<std::string>{kGameDataCenterDidCloseNotification});
    EXPECT_FALSE(center->getWebSocketClient()->getConnected());
}

} // namespace
