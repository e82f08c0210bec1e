/*
 * Compares a submitted match with the stored one and decides whether it adds a legal turn, repeats
 * a stored one, or is refused with a reason. The number of submitted entries picks the path: from
 * one up to the number of stored turns it can only be a repeat, one more makes it a candidate for
 * a new turn. A candidate must keep the stored entries; then its tiles are replayed with the rule
 * core and the outcome is compared with the states the player sent. Nothing is stored here, the
 * caller acts on the verdict.
 */
#include "TurnReferee.h"

#include <algorithm>
#include <bitset>

namespace {

TurnVerdict refuse(std::string reason) {
    TurnVerdict verdict;
    verdict.reason = std::move(reason);
    return verdict;
}

// `sent` is the entries of `userId` among the first `count` turns, then
// `extra` more.
bool holdsStoredEntries(const std::vector<PlayedEntry>& sent, const StoredMatch& match,
                        const std::string& userId, size_t count, size_t extra) {
    // `next` walks through `sent` while the loop skips other players' turns, so order counts as
    // well as content. With two stored turns of this user and `extra` 1, `sent` must hold three
    // entries, the first two equal to the stored ones; the third is left for the caller to judge.
    size_t next = 0;
    for (size_t i = 0; i < count && i < match.turns.size(); ++i) {
        const PlayedTurn& turn = match.turns[i];
        if (turn.userId != userId) {
            continue;
        }
        if (next >= sent.size() || sent[next].word != turn.word || sent[next].tiles != turn.tiles) {
            return false;
        }
        ++next;
    }
    return sent.size() == next + extra;
}

const std::vector<PlayedEntry>& submittedOf(const SubmittedMatch& submitted,
                                            const std::string& userId) {
    // A player without turns may have no key in the submission. The static empty list stands in
    // for it, so that a reference can be returned.
    static const std::vector<PlayedEntry> none;
    auto it = submitted.playedWords.find(userId);
    return it == submitted.playedWords.end() ? none : it->second;
}

// The submission is the stored match as it stood after its first `count`
// turns.
bool isStoredPrefix(const StoredMatch& match, const SubmittedMatch& submitted, size_t count) {
    for (const std::string& player : match.players) {
        if (!holdsStoredEntries(submittedOf(submitted, player), match, player, count, 0)) {
            return false;
        }
    }
    // Needs a `count` of at least 1, because the states compared are those left by turn `count -
    // 1`.
    return submitted.letters == match.letters && submitted.states &&
           *submitted.states == match.turns[count - 1].statesAfter;
}

bool isCapitalWord(const std::string& word) {
    return std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

} // namespace

TurnVerdict TurnReferee::judge(const StoredMatch& match, const SubmittedMatch& submitted,
                               const std::string& sender) const {
    int seat = match.getSeatOf(sender);
    if (seat < 0) {
        return refuse("You are not a player of this match");
    }
    size_t total = 0;
    for (const auto& [userId, entries] : submitted.playedWords) {
        if (match.getSeatOf(userId) < 0) {
            return refuse("played_words may only hold the words of this match's players");
        }
        total += entries.size();
    }

    const size_t played = match.turns.size();
    if (total >= 1 && total <= played) {
        // Tested before the match state, so a last turn that is sent again still gets its verdict
        // after the match is over. With five stored turns and a total of 5, the turn at index 4
        // must be the sender's and the whole submission must equal the match as that turn left it.
        if (match.turns[total - 1].userId == sender && submitted.lastPlayer == sender &&
            isStoredPrefix(match, submitted, total)) {
            TurnVerdict verdict;
            verdict.kind = TurnVerdict::Kind::kAlreadyApplied;
            verdict.turn = match.turns[total - 1];
            return verdict;
        }
        return refuse("This match has changed since; load it again before playing");
    }

    switch (match.getState()) {
    case MatchState::kFinished:
        return refuse("This match is over");
    case MatchState::kLeft:
        return refuse("This match has ended: a player left it");
    default:
        break;
    }
    if (played >= kMaxTurns) {
        return refuse("This match has reached its limit of turns");
    }
    size_t toMove = static_cast<size_t>(match.getSeatToMove());
    // Catches a seat that nobody has taken yet, and also a negative one, which the cast turns into
    // a huge number.
    if (toMove >= match.players.size()) {
        return refuse("It is not your turn: the match is waiting for an opponent");
    }
    if (toMove != static_cast<size_t>(seat)) {
        return refuse("It is not your turn");
    }
    if (total != played + 1) {
        return refuse("A turn must add exactly one played word");
    }

    for (const std::string& player : match.players) {
        // The sender's list must be one entry longer than the stored one, which pins the new word
        // to its end and guarantees that back() below has an entry to return.
        if (!holdsStoredEntries(submittedOf(submitted, player), match, player, played,
                                player == sender ? 1 : 0)) {
            return refuse("A turn must add exactly one played word, the sender's, and keep "
                          "every earlier one");
        }
    }
    // An absent last_player compares unequal to the sender, so it is refused here too.
    if (submitted.lastPlayer != sender) {
        return refuse("last_player must be the player who made the turn");
    }
    if (!submitted.letters) {
        return refuse("The match's letters are missing");
    }
    if (*submitted.letters != match.letters) {
        return refuse("The letters of a match never change");
    }
    if (!submitted.states) {
        return refuse("The match's letter_stats are missing");
    }

    const PlayedEntry& entry = submittedOf(submitted, sender).back();
    TurnVerdict verdict;
    verdict.turn.userId = sender;
    verdict.turn.word = entry.word;
    verdict.turn.tiles = entry.tiles;
    verdict.turn.statesAfter = match.states;

    // An empty word without tiles is a pass: it skips the word rules and leaves the states as they
    // were. A word without tiles, or tiles without a word, goes in and is refused by the length
    // checks.
    if (!entry.word.empty() || !entry.tiles.empty()) {
        if (entry.word.size() < 2 || !isCapitalWord(entry.word)) {
            return refuse("A word has at least two capital letters A-Z");
        }
        if (entry.tiles.size() != entry.word.size()) {
            return refuse("A word needs exactly one tile for each of its letters");
        }
        std::bitset<rules::kTileCount> used;
        for (size_t i = 0; i < entry.tiles.size(); ++i) {
            int tile = entry.tiles[i];
            // The range test must come first, as bitset::test throws for an index outside the set.
            if (tile < 0 || tile >= rules::kTileCount || used.test(tile)) {
                return refuse("Tile indexes must be distinct and within 0-24");
            }
            used.set(tile);
            if (match.letters[tile] != entry.word[i]) {
                return refuse("The tiles do not spell the word");
            }
        }
        if (!words.contains(entry.word)) {
            return refuse("The word is not in the dictionary");
        }
        // Passes are left out, since they have no word to compare with.
        std::vector<std::string> earlier;
        earlier.reserve(played);
        for (const PlayedTurn& turn : match.turns) {
            if (!turn.word.empty()) {
                earlier.push_back(turn.word);
            }
        }
        if (rules::isContainedInAny(entry.word, earlier)) {
            return refuse("The word has been played already, or is part of an earlier word");
        }
        // The rules speak from the mover's side; stored states are the first
        // player's.
        TileStates& states = verdict.turn.statesAfter;
        if (seat == 1) {
            rules::swapSides(states);
        }
        rules::applyWord(states, entry.tiles);
        if (seat == 1) {
            rules::swapSides(states);
        }
    }
    // After a pass this demands the stored states unchanged.
    if (*submitted.states != verdict.turn.statesAfter) {
        return refuse("The tile states do not follow from this turn");
    }
    verdict.kind = TurnVerdict::Kind::kApply;
    return verdict;
}
