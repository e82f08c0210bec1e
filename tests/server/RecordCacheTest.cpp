#include "server/RecordCache.h"

#include <gtest/gtest.h>

namespace {

StoredMatch makeMatch(const std::string& id, const std::string& letters = "A") {
    StoredMatch match;
    match.id = id;
    match.letters = letters;
    match.players = {"u1"};
    return match;
}

std::string nth(size_t i) {
    std::string id = "m";
    id += std::to_string(i);
    return id;
}

// A list request of a player with many matches must not push the matches
// being played out of memory: a full cache forgets the least recently used.
TEST(RecordCacheTest, FullCacheForgetsTheLeastRecentlyUsed) {
    RecordCache cache;
    for (size_t i = 0; i < RecordCache::kMaxMatches; ++i) {
        cache.putMatch(makeMatch(nth(i)));
    }
    ASSERT_TRUE(cache.findMatch(nth(0)));   // now the most recently used
    cache.putMatch(makeMatch(nth(0), "B")); // replacing forgets nothing
    cache.putMatch(makeMatch("new"));

    EXPECT_TRUE(cache.findMatch("new"));
    ASSERT_TRUE(cache.findMatch(nth(0)));
    EXPECT_EQ(cache.findMatch(nth(0))->letters, "B");
    EXPECT_FALSE(cache.findMatch(nth(1))); // the oldest untouched one
    for (size_t i = 2; i < RecordCache::kMaxMatches; ++i) {
        ASSERT_TRUE(cache.findMatch(nth(i))) << nth(i);
    }
}

// Undoing writes whose records were forgotten meanwhile leaves what the
// database holds after the rollback, never the undone record.
TEST(RecordCacheTest, UndoAfterForgettingRestoresTheCommittedRecord) {
    struct Case {
        const char* name;
        bool wholeBatch; // the batch fails, not just the request
    };
    for (Case c : {Case{"request undone", false}, Case{"batch undone", true}}) {
        SCOPED_TRACE(c.name);
        RecordCache cache;
        cache.putMatch(makeMatch("played", "committed"));
        cache.beginRequest();
        cache.putMatch(makeMatch("played", "undone"));
        cache.putMatch(makeMatch("added"));
        if (c.wholeBatch) {
            cache.endRequest(true);
            cache.beginRequest();
        }
        for (size_t i = 0; i < RecordCache::kMaxMatches; ++i) {
            cache.putMatch(makeMatch(nth(i)));
        }
        ASSERT_FALSE(cache.findMatch("played")); // forgotten by now
        if (c.wholeBatch) {
            cache.rollbackBatch();
        } else {
            cache.endRequest(false);
        }
        const StoredMatch* played = cache.findMatch("played");
        ASSERT_TRUE(played);
        EXPECT_EQ(played->letters, "committed");
        EXPECT_FALSE(cache.findMatch("added"));
        EXPECT_FALSE(cache.findMatch(nth(0)));
    }
}

TEST(RecordCacheTest, UsersAreForgottenTheSameWay) {
    RecordCache cache;
    for (size_t i = 0; i < RecordCache::kMaxUsers; ++i) {
        cache.putUser({nth(i), "nick", "hash"});
    }
    ASSERT_TRUE(cache.findUser(nth(0)));
    cache.putUser({"new", "nick", "hash"});
    EXPECT_TRUE(cache.findUser(nth(0)));
    EXPECT_FALSE(cache.findUser(nth(1)));
    EXPECT_TRUE(cache.findUser("new"));
}

} // namespace
