/*
 * Decides whether a listed copy of a match differs from the board's enough to replace it. Turn
 * counts come first, because for a copy that is behind turnInFlight alone decides. Otherwise
 * turns, last player, letters and players are compared as text, so separate objects with equal
 * content count as equal.
 */
#include "main/ListedMatch.h"

#include "model/GameMatch.h"
#include "net/JSONParser.h"

#include <string>

namespace {

// Null gives empty text, so two missing values compare equal.
std::string textOf(Ref* value) {
    return value ? JSONParser::textOfObject(value) : std::string();
}

size_t turnCount(const GameMatch* match) {
    size_t turns = 0;
    if (Dictionary* words = match->getPlayedWords()) {
        for (const std::string& player : words->allKeys()) {
            if (auto* entries = dynamic_cast<Array*>(words->objectForKey(player))) {
                turns += entries->count();
            }
        }
    }
    return turns;
}

// Per player, so the order in which the two copies met their players'
// first words does not matter.
bool sameTurns(const GameMatch* a, const GameMatch* b) {
    Dictionary* mine = a->getPlayedWords();
    Dictionary* theirs = b->getPlayedWords();
    // A missing dictionary equals one without turns.
    if (!mine || !theirs) {
        return turnCount(a) == 0 && turnCount(b) == 0;
    }
    for (const std::string& player : mine->allKeys()) {
        if (textOf(mine->objectForKey(player)) != textOf(theirs->objectForKey(player))) {
            return false;
        }
    }
    // The loop visits just the players in a. Equal totals also rule out a player found in b alone:
    // 2 turns against 2 + 1 differ.
    return turnCount(a) == turnCount(b);
}

std::string playersText(const GameMatch* match) {
    std::string text;
    if (Array* players = match->getPlayers()) {
        for (Ref* entry : *players) {
            if (auto* user = dynamic_cast<GameUser*>(entry)) {
                text += textOf(user->userInfo());
            }
        }
    }
    return text;
}

} // namespace

bool isListedMatchNews(const GameMatch* shown, const GameMatch* listed, bool turnInFlight) {
    if (!listed) {
        return false;
    }
    if (!shown) {
        return true;
    }
    if (turnCount(listed) < turnCount(shown)) {
        return !turnInFlight;
    }
    return !sameTurns(shown, listed) ||
           textOf(shown->getLastPlayerID()) != textOf(listed->getLastPlayerID()) ||
           textOf(shown->getLetters()) != textOf(listed->getLetters()) ||
           playersText(shown) != playersText(listed);
}
