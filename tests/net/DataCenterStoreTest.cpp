/*
 * Exercises the data centre through what it leaves in UserDefault and what it passes to its host.
 * The list helpers flatten users into strings such as "RQP", so one comparison covers both content
 * and order, once for the list in memory and once for the stored JSON. Building another data
 * centre over the same store shows which part of that state outlives the first one.
 */
#include "DataCenterFixture.h"
#include "RestartedDataCenter.h"

namespace {

using DataCenterStoreTest = DataCenterFixture;

// The name is derived from the id ("S" gives "NS"), so a restored user can be checked for its name
// as well as its id.
GameUser* userWithID(const std::string& id) {
    GameUser* u = GameUser::create();
    u->setUserUUID(String::create(id));
    u->setUserName(String::create("N" + id));
    return u;
}

std::string idsOf(Array* users) {
    std::string ids;
    for (Ref* entry : *users) {
        ids += static_cast<GameUser*>(entry)->getUserUUID()->getText();
    }
    return ids;
}

std::string storedIDs() {
    JSONObject* json =
        JSONParser::parserData(UserDefault::getInstance()->getStringForKey(kLocalOppsInfoKey));
    if (!json->isArrayJsonObject()) {
        return "<none>";
    }
    std::string ids;
    for (Ref* entry : *json->getArrayObject()) {
        ids += static_cast<String*>(static_cast<Dictionary*>(entry)->objectForKey("user_id"))
                   ->getText();
    }
    return ids;
}

TEST_F(DataCenterStoreTest, RecentOpponentsNewestFirstAndSwappedInMemoryOnly) {
    EXPECT_EQ(center->getPlayedOpps()->count(), 0u);
    for (const char* id : {"P", "Q", "R"}) {
        center->saveOppIfNeeded(userWithID(id));
    }
    EXPECT_EQ(storedIDs(), "RQP");
    // Saving a known opponent brings it to the front in memory, RQP to QRP, while the stored text
    // stays as it was.
    center->saveOppIfNeeded(userWithID("Q"));
    EXPECT_EQ(idsOf(center->getPlayedOpps()), "QRP");
    EXPECT_EQ(storedIDs(), "RQP");
    center->saveOppIfNeeded(userWithID("Q"));
    EXPECT_EQ(idsOf(center->getPlayedOpps()), "QRP");
    // A new opponent writes the whole list, which carries the earlier reordering along: S before
    // QRP, not before RQP.
    center->saveOppIfNeeded(userWithID("S"));
    EXPECT_EQ(storedIDs(), "SQRP");

    // A restart reads the same store.
    RestartedDataCenter* restarted = RestartedDataCenter::create();
    EXPECT_EQ(idsOf(restarted->getPlayedOpps()), "SQRP");
    EXPECT_EQ(static_cast<GameUser*>(restarted->getPlayedOpps()->objectAtIndex(0))
                  ->getUserName()
                  ->getText(),
              "NS");
}

TEST_F(DataCenterStoreTest, UnreadableStoredOpponentsGiveAnEmptyList) {
    for (std::string text : {"", "not json", R"({"a":1})", "[]", R"([1,"x"])"}) {
        SCOPED_TRACE(text);
        UserDefault::getInstance()->setStringForKey(kLocalOppsInfoKey, text);
        // A new instance for each text makes the list come from what was just stored, not from one
        // already loaded.
        RestartedDataCenter* restarted = RestartedDataCenter::create();
        ASSERT_NE(restarted->getOpps(), nullptr);
        // Entries that are not user dictionaries give no user.
        EXPECT_EQ(restarted->getPlayedOpps()->count(), 0u);
    }
}

TEST_F(DataCenterStoreTest, HostServices) {
    center->tracvEvent("resign_match", "");
    center->tracvEvent("played_words", "CAT");
    center->showAds(true);
    center->showAds(false);
    center->showHelpView();
    center->dismissHelpView();
    center->hereWeDone();
    center->showNotification("hi");
    std::vector<std::string> calls;
    for (const TestHost::Call& call : host.getCalls()) {
        calls.push_back(call.name + "(" + call.text() + ")");
    }
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "tracEvent(resign_match;)", "tracEvent(played_words;CAT)",
                         "setShowAdViewState(true)", "setShowAdViewState(false)", "showHelpView()",
                         "dismissHelpView()", "hereWeDone()", "showNotification(hi)"}));
    for (const char* name : {"tracEvent", "setShowAdViewState", "showHelpView", "hereWeDone"}) {
        host.removeMethod(name);
    }
    // Without this the calls recorded above would still be there and the final emptiness check
    // would fail.
    host.clearCalls();
    center->tracvEvent("share", "");
    center->showAds(true);
    center->showHelpView();
    center->hereWeDone();
    EXPECT_TRUE(host.getCalls().empty());
}

TEST_F(DataCenterStoreTest, ForegroundFlagFollowsTheHost) {
    EXPECT_TRUE(center->getIsInForground());
    host.enterBackground();
    EXPECT_FALSE(center->getIsInForground());
    // A repeated background event must not toggle or count: one foreground event is enough to undo
    // both.
    host.enterBackground();
    EXPECT_FALSE(center->getIsInForground());
    host.enterForeground();
    EXPECT_TRUE(center->getIsInForground());
}

TEST_F(DataCenterStoreTest, StoredUserNeedsAnId) {
    struct Case {
        std::string text;
        bool found;
    };
    const Case cases[] = {{user("me", "Ann"), true},
                          {"", false},
                          {R"({"user_data":{"nickname":"Ann"}})", false},
                          {"[1]", false},
                          {"garbage", false}};
    // All cases share one data centre and the valid user comes first, so the later nulls also show
    // that an earlier result is not reused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        UserDefault::getInstance()->setStringForKey(kLocalUserInfoKey, c.text);
        EXPECT_EQ(center->getStoredUser() != nullptr, c.found);
    }
}

} // namespace
