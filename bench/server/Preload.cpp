/*
 * Fills a database through the store's own insert and append calls, so that it looks as if many
 * matches had been played one second apart up to now. Players are written in the first batch, then
 * matches in batches, each match inserted without turns and its turns appended one by one. A
 * failure ends the work with its message, and batches committed before it stay in the file.
 */
#include "Preload.h"

#include "process/RandomId.h"
#include "server/KeyHash.h"
#include "server/SqliteStore.h"

#include <chrono>
#include <random>
#include <vector>

namespace {

constexpr size_t kMatchesPerBatch = 2000;
constexpr int kTurnsPerMatch = 8;

// Plays a finished match with the two players taking turns. Even turns belong to the first player
// and mark their tiles 1, odd turns to the second and mark theirs 3. Tiles are drawn at random, so
// a later turn may take over an earlier one's, and they need not spell the word.
StoredMatch playedMatch(std::string id, const std::string& first, const std::string& second,
                        std::mt19937& random) {
    StoredMatch match;
    match.id = std::move(id);
    match.letters = "CATSDOGBIRDHENFOXPIGCOWEL";
    match.players = {first, second};
    match.states.fill(0);
    for (int turn = 0; turn < kTurnsPerMatch; ++turn) {
        PlayedTurn played;
        played.userId = match.players[turn % 2];
        played.word = "CATS";
        for (int i = 0; i < 4; ++i) {
            int tile = static_cast<int>(random() % match.states.size());
            played.tiles.push_back(tile);
            match.states[tile] = turn % 2 == 0 ? 1 : 3;
        }
        if (turn + 1 == kTurnsPerMatch) { // the last word ends the match
            for (int& state : match.states) {
                state = state == 0 ? 2 : state;
            }
        }
        // Copied after the final fill, so the last turn's record shows no tile left at 0.
        played.statesAfter = match.states;
        match.turns.push_back(std::move(played));
    }
    return match;
}

} // namespace

std::string preloadDatabase(const std::string& path, const PreloadPlan& plan) {
    auto opened = SqliteStore::open(path);
    if (!opened) {
        return opened.getError();
    }
    SqliteStore& store = **opened;
    // A fixed seed repeats the same draws of players and tiles for the same plan.
    std::mt19937 random(12345);
    size_t playerCount = std::max<size_t>(2, plan.matches / 20);
    std::vector<std::string> players;
    // Match number `made` is dated `made` seconds after this start. With 20,000 matches the start
    // lies 20,000 seconds back and the last match one second before now.
    int64_t historyStart = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count() -
                           static_cast<int64_t>(plan.matches) * 1000;
    StoredUser heavy{plan.heavyId.empty() ? makeTimeOrderedId(historyStart) : plan.heavyId, "heavy",
                     hashDeviceKey(plan.heavyKey)};

    size_t made = 0;
    // The check for no players forces one pass even for a plan of zero matches, so the users are
    // still written.
    while (made < plan.matches || players.empty()) {
        if (Outcome begun = store.beginBatch(); !begun) {
            return begun.getError();
        }
        if (players.empty()) {
            store.insertUser(heavy);
            for (size_t i = 0; i < playerCount; ++i) {
                players.push_back(makeTimeOrderedId(historyStart + static_cast<int64_t>(i)));
                store.insertUser({players.back(), "player", hashDeviceKey(players.back())});
            }
        }
        for (size_t i = 0; i < kMatchesPerBatch && made < plan.matches; ++i, ++made) {
            // The heavy player's matches are spread over the whole history.
            bool heavyOne =
                plan.heavyMatches > 0 &&
                made % std::max<size_t>(1, plan.matches / plan.heavyMatches) == 0 &&
                made / std::max<size_t>(1, plan.matches / plan.heavyMatches) < plan.heavyMatches;
            const std::string& first = heavyOne ? heavy.id : players[random() % players.size()];
            // The heavy player is not in `players`, so it is never drawn as its own opponent.
            const std::string& second = players[random() % players.size()];
            StoredMatch match =
                playedMatch(makeTimeOrderedId(historyStart + static_cast<int64_t>(made) * 1000),
                            first, second, random);
            std::vector<PlayedTurn> turns = std::move(match.turns);
            match.turns.clear();
            store.insertMatch(match);
            for (PlayedTurn& turn : turns) {
                match.turns.push_back(std::move(turn));
                store.appendTurn(match);
            }
        }
        // The writes above are not checked one by one; the store is asked once per batch, before
        // anything is committed.
        if (store.getRequestFailed()) {
            store.rollbackBatch();
            return "writing the history failed";
        }
        if (Outcome committed = store.commitBatch(); !committed) {
            return committed.getError();
        }
    }
    return {};
}
