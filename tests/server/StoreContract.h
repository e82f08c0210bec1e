/*
 * Drives a store through the Store interface alone, so the same tests hold for each backend. The
 * fixture asks the backend for a location, opens a store there and adds three users; the tests
 * then write matches, turns and pushes and read them back. A test changes its own StoredMatch
 * first and then hands it to insertMatch, appendTurn or updateMatch, which is when the change
 * reaches the store. Writes return no error: a failure shows in getRequestFailed. Requests nest
 * inside batches, and either level can be undone.
 */
#pragma once

// What every store promises, whichever database it keeps its records in: a
// typed test pattern, instantiated once per backend by the test program
// that can reach it. A backend gives getSkipReason() (set when its database
// cannot be had on this machine at all) and makeLocation(), a fresh, empty
// place for one test.

#include "server/StoreFactory.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// One player with `automatic` set makes a match that waits for an opponent, while two players
// without it make an invitation. Fields not set here keep their defaults, and tests fill in what
// they need before inserting.
StoredMatch makeMatch(const std::string& id, std::vector<std::string> players,
                      bool automatic = false) {
    StoredMatch match;
    match.id = id;
    match.letters = "CATSDOGBIRDHENFOXPIGCOWEL";
    match.players = std::move(players);
    match.automatic = automatic;
    return match;
}

template <typename Backend> class StoreContractTest : public testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp also keeps the test body from running, so `store` may stay null here.
        if (std::optional<std::string> reason = backend.getSkipReason()) {
            GTEST_SKIP() << *reason;
        }
        Expected<std::string> location = backend.makeLocation();
        ASSERT_TRUE(location) << location.getError();
        auto opened = openStore(*location);
        ASSERT_TRUE(opened) << opened.getError();
        store = std::move(*opened);
        // These nicknames, such as "nick-u1", are what the undo tests expect to find again after a
        // rename is taken back.
        for (const char* id : {"u1", "u2", "u3"}) {
            store->insertUser({id, std::string("nick-") + id, "hash"});
        }
    }

    Backend backend;
    std::unique_ptr<Store> store;
};

TYPED_TEST_SUITE_P(StoreContractTest);

TYPED_TEST_P(StoreContractTest, MatchWithTurnsRoundTrips) {
    StoredMatch match = makeMatch("m1", {"u1", "u2"});
    this->store->insertMatch(match);
    match.states[0] = 1;
    // The turn is added to the match before appendTurn is called and carries a copy of the board
    // after it, so the match's states must be changed first.
    match.turns.push_back({"u1", "CAT", {0, 1, 2}, match.states});
    this->store->appendTurn(match);
    match.states[3] = 3;
    // A turn without a word must come back with an empty tile list, not with one stray entry.
    match.turns.push_back({"u2", "", {}, match.states});
    this->store->appendTurn(match);
    match.leftBy = "u2";
    // `hidden` goes by the player's place in `players`, so index 1 is u2.
    match.hidden[1] = true;
    this->store->updateMatch(match);
    ASSERT_FALSE(this->store->getRequestFailed());

    std::optional<StoredMatch> loaded = this->store->findMatch("m1");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->letters, match.letters);
    EXPECT_EQ(loaded->players, match.players);
    EXPECT_EQ(loaded->states, match.states);
    EXPECT_EQ(loaded->leftBy, "u2");
    EXPECT_EQ(loaded->hidden, match.hidden);
    ASSERT_EQ(loaded->turns.size(), 2u);
    EXPECT_EQ(loaded->turns[0].word, "CAT");
    EXPECT_EQ(loaded->turns[0].tiles, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(loaded->turns[1].word, "");
    EXPECT_TRUE(loaded->turns[1].tiles.empty());
    EXPECT_EQ(loaded->turns[1].statesAfter, match.states);
    // An unknown id is an ordinary empty answer and does not mark the request as failed.
    EXPECT_FALSE(this->store->findMatch("nope"));
    EXPECT_FALSE(this->store->getRequestFailed());
}

TYPED_TEST_P(StoreContractTest, ListsVisibleMatchesOldestChangeFirst) {
    StoredMatch a = makeMatch("a", {"u1", "u2"});
    // u1 sits second here, so the listing has to look at both places.
    StoredMatch b = makeMatch("b", {"u2", "u1"});
    StoredMatch c = makeMatch("c", {"u1", "u3"});
    StoredMatch d = makeMatch("d", {"u2", "u3"});
    for (StoredMatch* m : {&a, &b, &c, &d}) {
        this->store->insertMatch(*m);
    }
    // The inserts give the order a, b, c, d. Updating a makes it b, c, d, a, and updating c makes
    // it b, d, a, c. u1 then sees b, a because c is hidden for them, and u3 sees d, c.
    this->store->updateMatch(a); // now the newest change
    c.hidden[0] = true;          // u1 removed it
    this->store->updateMatch(c);
    EXPECT_EQ(this->store->listMatches("u1"), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(this->store->listMatches("u3"), (std::vector<std::string>{"d", "c"}));
}

TYPED_TEST_P(StoreContractTest, WaitingMatchesAreTheOpenOnesOfSomeoneElseOldestFirst) {
    using Ids = std::vector<std::string>;
    StoredMatch own = makeMatch("own", {"u1"}, true);
    StoredMatch invited = makeMatch("invited", {"u2", "u3"});
    StoredMatch left = makeMatch("left", {"u2"}, true);
    left.leftBy = "u2";
    StoredMatch stale = makeMatch("stale", {"u2"}, true);
    stale.created = 500;
    StoredMatch open1 = makeMatch("open1", {"u2"}, true);
    StoredMatch open2 = makeMatch("open2", {"u3"}, true);
    // With equal creation times, the matches are expected in the order they were inserted.
    open1.created = open2.created = own.created = 2000;
    for (StoredMatch* m : {&own, &invited, &left, &stale, &open1, &open2}) {
        this->store->insertMatch(*m);
    }
    // The second argument is the oldest creation time accepted, so 1000 drops "stale" from 500 and
    // 0 lets it back in below. "own" belongs to the asker, "invited" already has two players and
    // "left" has been left, so none of these is offered to u1.
    EXPECT_EQ(this->store->findWaitingMatches("u1", 1000, 10), (Ids{"open1", "open2"}));
    EXPECT_EQ(this->store->findWaitingMatches("u1", 0, 10), (Ids{"stale", "open1", "open2"}));
    // The limit cuts from the newer end, leaving the match that has waited longest.
    EXPECT_EQ(this->store->findWaitingMatches("u1", 1000, 1), (Ids{"open1"}));
    EXPECT_EQ(this->store->findWaitingMatches("u2", 1000, 10), (Ids{"own", "open2"}));
    // Filling the second seat is enough to take the match off the list once it is updated.
    open1.players.push_back("u1");
    this->store->updateMatch(open1);
    EXPECT_EQ(this->store->findWaitingMatches("u1", 1000, 10), (Ids{"open2"}));
    EXPECT_EQ(this->store->findOwnWaitingMatch("u1", 1000), "own");
    EXPECT_EQ(this->store->findOwnWaitingMatch("u2", 1000), std::nullopt); // stale is too old
    EXPECT_EQ(this->store->findOwnWaitingMatch("u2", 0), "stale");
}

TYPED_TEST_P(StoreContractTest, PushesWaitPerUserUntilRemovedByThatUser) {
    StoredMatch match = makeMatch("m", {"u1", "u2"});
    this->store->insertMatch(match);
    int64_t first = this->store->addPush("u1", "m", "update_match");
    int64_t second = this->store->addPush("u1", "m", "leave_match");
    int64_t other = this->store->addPush("u2", "m", "join_match");
    // Push ids grow in the order of adding, which paging by id relies on.
    ASSERT_LT(first, second);

    std::vector<StoredPush> pending = this->store->pendingPushes("u1");
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].kind, "update_match");
    EXPECT_EQ(pending[1].kind, "leave_match");

    // Removal needs both the user and the id to match, so one user cannot clear another's push by
    // its number.
    this->store->removePush("u2", first); // not theirs: stays
    EXPECT_EQ(this->store->pendingPushes("u1").size(), 2u);
    this->store->removePush("u1", first);
    EXPECT_EQ(this->store->pendingPushes("u1").size(), 1u);
    // Clears what is left for u1 in this match, while u2's push for the same match stays.
    this->store->removePushes("u1", "m");
    EXPECT_TRUE(this->store->pendingPushes("u1").empty());
    ASSERT_EQ(this->store->pendingPushes("u2").size(), 1u);
    EXPECT_EQ(this->store->pendingPushes("u2")[0].id, other);
}

// A refused request is undone alone; the rest of its batch is kept.
TYPED_TEST_P(StoreContractTest, RequestUndoneInsideAKeptBatch) {
    ASSERT_TRUE(this->store->beginBatch());
    this->store->beginRequest();
    this->store->insertUser({"kept", "k", "h"});
    this->store->endRequest(true);
    // Begins after the first request has ended, so undoing this one goes back to a point where
    // "kept" is already written.
    this->store->beginRequest();
    this->store->insertUser({"undone", "u", "h"});
    this->store->endRequest(false);
    ASSERT_TRUE(this->store->commitBatch());
    EXPECT_TRUE(this->store->findUser("kept"));
    EXPECT_FALSE(this->store->findUser("undone"));
}

// Records the store keeps in memory follow the database through undone
// requests and failed batches.
TYPED_TEST_P(StoreContractTest, UndoneWritesAreNotRemembered) {
    StoredMatch match = makeMatch("m", {"u1", "u2"});
    this->store->insertMatch(match);
    // The load matters: without it, the match might not be in memory, and the checks after the
    // undo could pass by simply reading the database.
    ASSERT_TRUE(this->store->findMatch("m")); // now remembered

    ASSERT_TRUE(this->store->beginBatch());
    this->store->beginRequest();
    match.states[0] = 1;
    match.turns.push_back({"u1", "CAT", {0, 1, 2}, match.states});
    this->store->appendTurn(match);
    this->store->setNickname("u1", "renamed");
    // Inside the open request the store already shows its own writes; after endRequest(false) both
    // the turn and the nickname must be back as they were.
    EXPECT_EQ(this->store->findMatch("m")->turns.size(), 1u);
    this->store->endRequest(false);
    EXPECT_TRUE(this->store->findMatch("m")->turns.empty());
    EXPECT_EQ(this->store->findUser("u1")->nickname, "nick-u1");

    this->store->beginRequest();
    StoredMatch added = makeMatch("added", {"u3"});
    this->store->insertMatch(added);
    this->store->setNickname("u2", "kept until the batch fails");
    this->store->endRequest(true);
    EXPECT_TRUE(this->store->findMatch("added"));
    // A request that ended with true is still only part of its batch, so the rollback takes back
    // "added" and u2's new nickname as well.
    this->store->rollbackBatch();
    EXPECT_FALSE(this->store->findMatch("added"));
    EXPECT_EQ(this->store->findUser("u2")->nickname, "nick-u2");
    // Undoing on purpose does not count as a failed request.
    EXPECT_FALSE(this->store->getRequestFailed());
}

// insertUser returns nothing, so the duplicate id shows only in the flag. The flag is cleared by
// the next beginRequest, and the existing user keeps the old nickname even though the request was
// ended with true. No batch is open here: a request can also stand on its own.
TYPED_TEST_P(StoreContractTest, FailedStepMarksTheRequest) {
    this->store->beginRequest();
    this->store->insertUser({"u1", "again", "h"}); // the id exists
    EXPECT_TRUE(this->store->getRequestFailed());
    this->store->endRequest(true);
    this->store->beginRequest();
    EXPECT_FALSE(this->store->getRequestFailed());
    this->store->endRequest(true);
    EXPECT_EQ(this->store->findUser("u1")->nickname, "nick-u1");
}

// The counts the quotas read, and pushes a page at a time.
TYPED_TEST_P(StoreContractTest, CountsOpenMatchesInvitationsAndPagesPushes) {
    Store& store = *this->store;
    StoredMatch invited = makeMatch("invited", {"u1", "u2"});
    StoredMatch played = makeMatch("played", {"u1", "u2"});
    StoredMatch finished = makeMatch("finished", {"u2", "u3"});
    StoredMatch left = makeMatch("left", {"u3", "u2"});
    StoredMatch waiting = makeMatch("waiting", {"u2"}, true);
    waiting.created = 5000;
    left.leftBy = "u3";
    // A board with no state left at 0 counts as finished, so this match is open for neither
    // player.
    finished.states.fill(1);
    for (StoredMatch* m : {&invited, &played, &finished, &left, &waiting}) {
        store.insertMatch(*m);
    }
    // One turn by each player, u1 and then u2, turns "played" from an invitation into an answered
    // match, which no longer depends on the expiry limit.
    for (int turn = 0; turn < 2; ++turn) {
        played.turns.push_back({played.players[turn], "", {}, played.states});
        store.appendTurn(played);
    }
    const int64_t kAll = 0;                           // no invitation has expired
    const int64_t kNone = INT64_MAX;                  // every unanswered one has
    EXPECT_EQ(store.countOwnMatches("u2", kAll), 2u); // played, waiting: not the invitation
    EXPECT_EQ(store.countOwnMatches("u1", kAll), 2u); // the invitation sent, played
    // Only the unanswered invitation falls away here; "played" is counted whatever its age.
    EXPECT_EQ(store.countOwnMatches("u1", kNone), 1u);
    // u3 is in two matches, but one is finished and the other was left.
    EXPECT_EQ(store.countOwnMatches("u3", kAll), 0u);
    EXPECT_EQ(store.countWaitingInvitations("u1", "u2", kAll), 1u); // "played" has two turns
    // The sender comes first and the invited player second, so swapping them finds nothing.
    EXPECT_EQ(store.countWaitingInvitations("u2", "u1", kAll), 0u);
    EXPECT_EQ(store.countWaitingInvitations("u1", "u2", kNone), 0u);
    EXPECT_EQ(store.countUnansweredInvitations("u2", kAll), 1u);
    EXPECT_EQ(store.countUnansweredInvitations("u1", kAll), 0u);
    EXPECT_EQ(store.countUnansweredInvitations("u2", kNone), 0u);
    EXPECT_TRUE(store.hasPlayedAgainst("u2", "u1"));
    EXPECT_TRUE(store.hasPlayedAgainst("u1", "u2"));
    EXPECT_FALSE(store.hasPlayedAgainst("u2", "u3")); // "finished" had no turns
    EXPECT_FALSE(store.hasPlayedAgainst("u1", "u3"));
    // The time limit is inclusive: a match created at 5000 is found from 5000 on, but not from
    // 5001.
    EXPECT_EQ(store.findOwnWaitingMatch("u2", 5000), "waiting");
    EXPECT_FALSE(store.findOwnWaitingMatch("u2", 5001));
    EXPECT_FALSE(store.findOwnWaitingMatch("u1", 0));

    std::vector<int64_t> ids;
    for (int i = 0; i < 5; ++i) {
        ids.push_back(store.addPush("u1", "invited", "update_match"));
    }
    // The page starts after the given id, which is itself left out: after ids[1], a limit of 2
    // gives ids[2] and ids[3]. Passing the last id of one page therefore fetches the next without
    // repeats, and after ids[4] nothing remains.
    std::vector<StoredPush> page = store.pendingPushes("u1", ids[1], 2);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].id, ids[2]);
    EXPECT_EQ(page[1].id, ids[3]);
    EXPECT_EQ(store.pendingPushes("u1", ids[4], 10).size(), 0u);
    EXPECT_FALSE(store.getRequestFailed());
}

// Every write keeps the clock, and the due ones are found soonest first.
TYPED_TEST_P(StoreContractTest, MoveClocksAreKeptAndFoundWhenDue) {
    Store& store = *this->store;
    StoredMatch early = makeMatch("early", {"u1", "u2"});
    early.moveDeadline = 200;
    early.alarmAt = 150;
    store.insertMatch(early);
    StoredMatch late = makeMatch("late", {"u1", "u3"});
    // The later move deadline goes with the earlier alarm, so the order found below shows that
    // alarmAt decides and moveDeadline does not.
    late.moveDeadline = 300;
    late.alarmAt = 140;
    store.insertMatch(late);
    // Has no clock set, and must not turn up in any of the searches below.
    StoredMatch stopped = makeMatch("stopped", {"u2", "u3"});
    store.insertMatch(stopped);
    // An alarm is due at its own time: 139 finds nothing, since the first is set for 140, while
    // 150 includes the one set for exactly 150.
    EXPECT_EQ(store.findDueMatches(139, 10), std::vector<std::string>{});
    EXPECT_EQ(store.findDueMatches(150, 10), (std::vector<std::string>{"late", "early"}));
    EXPECT_EQ(store.findDueMatches(150, 1), std::vector<std::string>{"late"});

    // The clocks are now changed through updateMatch for "late" and appendTurn for "early", so
    // together with insertMatch each way of writing a match is covered. The alarms become 300 and
    // 350, which keeps "late" first.
    late.alarmAt = late.moveDeadline;
    store.updateMatch(late);
    early.states[0] = 1;
    early.turns.push_back({"u1", "CAT", {0, 1, 2}, early.states});
    early.moveDeadline = 400;
    early.alarmAt = 350;
    store.appendTurn(early);
    EXPECT_EQ(store.findDueMatches(350, 10), (std::vector<std::string>{"late", "early"}));
    for (const StoredMatch* expected : {&early, &late}) {
        std::optional<StoredMatch> found = store.findMatch(expected->id);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->moveDeadline, expected->moveDeadline);
        EXPECT_EQ(found->alarmAt, expected->alarmAt);
    }
    EXPECT_FALSE(store.getRequestFailed());
}

// GoogleTest needs each TYPED_TEST_P of the suite named here and reports one that is missing, so a
// new test must be added to this list too.
REGISTER_TYPED_TEST_SUITE_P(StoreContractTest, CountsOpenMatchesInvitationsAndPagesPushes,
                            MoveClocksAreKeptAndFoundWhenDue, MatchWithTurnsRoundTrips,
                            ListsVisibleMatchesOldestChangeFirst,
                            WaitingMatchesAreTheOpenOnesOfSomeoneElseOldestFirst,
                            PushesWaitPerUserUntilRemovedByThatUser, RequestUndoneInsideAKeptBatch,
                            UndoneWritesAreNotRemembered, FailedStepMarksTheRequest);

} // namespace
