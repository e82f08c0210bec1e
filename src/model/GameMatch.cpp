/*
 * Holds one match's state, converts it to and from its dictionary form, and answers questions
 * about it. Most queries take the user's id, because the match itself does not know which player
 * is looking; the opponent is whoever has another id. The time for a move is kept as a deadline on
 * the engine's clock, so it runs down without updates. Whether a match is over, and who won,
 * depends first on a player having left and then on the tile states.
 */
#include "model/GameMatch.h"

#include "engine/Director.h"
#include "engine/Integer.h"
#include "model/LetterDraw.h"
#include "model/Utilities.h"
#include "rules/BoardRules.h"

#include <algorithm>
#include <vector>

namespace {

// Tile states as plain numbers; an entry that is not an integer object is
// taken as a value outside the known states.
std::vector<int> statesOf(const Array* stats) {
    std::vector<int> states;
    if (stats) {
        states.reserve(stats->count());
        for (Ref* entry : *stats) {
            Integer* state = Utilities::asInteger(entry);
            // Unknown entries still take a slot, so the positions keep matching the tiles.
            states.push_back(state ? state->getValue() : -1);
        }
    }
    return states;
}

// A null list stays null rather than becoming empty. Entries that are not dictionaries are
// skipped, so the result can be shorter than the input.
Array* wordsOf(Array* entries) {
    if (!entries) {
        return nullptr;
    }
    Array* words = Array::create();
    for (Ref* entry : *entries) {
        if (Dictionary* played = Utilities::asDictionary(entry)) {
            words->addObject(Utilities::asString(played->objectForKey("word")));
        }
    }
    return words;
}

// Reads one field of the last entry, the latest turn; a null list or an unusable entry gives null.
Ref* lastMember(Array* entries, const char* key) {
    Dictionary* last = entries ? Utilities::asDictionary(entries->lastObject()) : nullptr;
    return last ? last->objectForKey(key) : nullptr;
}

} // namespace

GameMatch* GameMatch::create() {
    return createAutoreleased<GameMatch>();
}

GameMatch* GameMatch::matchWithMatchInfo(Dictionary* info) {
    return create()->initWithMatchInfo(info);
}

// Fields missing from the info keep their present values, and null info changes nothing. The
// exception is match_data: once it is there, its four fields are all set together.
GameMatch* GameMatch::initWithMatchInfo(Dictionary* info) {
    if (!info) {
        return this;
    }
    if (String* id = Utilities::asString(info->objectForKey("match_id"))) {
        setMatchID(id);
    }
    if (Array* list = Utilities::asArray(info->objectForKey("players"))) {
        Array* users = Array::create();
        for (Ref* entry : *list) {
            users->addObject(GameUser::userWithUserInfo(Utilities::asDictionary(entry)));
        }
        setPlayers(users);
    }
    if (Dictionary* data = Utilities::asDictionary(info->objectForKey("match_data"))) {
        setLetters(Utilities::asString(data->objectForKey("letters")));
        setLetterStats(Utilities::asArray(data->objectForKey("letter_stats")));
        setPlayedWords(Utilities::asDictionary(data->objectForKey("played_words")));
        setLastPlayerID(Utilities::asString(data->objectForKey("last_player")));
    }
    if (String* left = Utilities::asString(info->objectForKey("left_by"))) {
        setLeftBy(left);
    }
    if (Integer* seconds = Utilities::asInteger(info->objectForKey("move_time_left"))) {
        setMoveSecondsLeft(seconds->getValue());
    }
    return this;
}

namespace {

double engineNow() {
    return Director::getInstance()->getClock()->now();
}

} // namespace

double GameMatch::getMoveSecondsLeft() const {
    if (moveDeadline < 0) {
        return -1;
    }
    // A deadline that has passed gives 0, never a negative number, since -1 stands for no
    // deadline.
    return std::max(0.0, moveDeadline - engineNow());
}

void GameMatch::setMoveSecondsLeft(double seconds) {
    // Turns a remaining time into a fixed moment. At clock 100, 30 seconds give a deadline of 130;
    // asked again at 112, the getter returns 18. A negative value clears the deadline.
    moveDeadline = seconds < 0 ? -1 : engineNow() + seconds;
}

// Writes the same keys that initWithMatchInfo reads, so the two must change together.
Dictionary* GameMatch::getMatchInfo() const {
    Dictionary* info = Dictionary::create();
    Dictionary* data = Dictionary::create();
    if (matchID) {
        info->setObject(matchID, "match_id");
    }
    if (players) {
        Array* users = Array::create();
        for (Ref* entry : *players) {
            if (auto* user = dynamic_cast<GameUser*>(entry)) {
                users->addObject(user->userInfo());
            }
        }
        info->setObject(users, "players");
    }
    data->setObject(letters, "letters");
    data->setObject(letterStats, "letter_stats");
    data->setObject(playedWords, "played_words");
    data->setObject(lastPlayerID, "last_player");
    info->setObject(data, "match_data");
    if (leftBy) {
        info->setObject(leftBy, "left_by");
    }
    if (moveDeadline >= 0) {
        // Adding a half before the cast rounds to the nearest second: 17.6 becomes 18 and 17.4
        // becomes 17.
        info->setObject(Integer::create(static_cast<int>(getMoveSecondsLeft() + 0.5)),
                        "move_time_left");
    }
    return info;
}

GameUser* GameMatch::getOppUser(const String* selfID) const {
    if (!players) {
        return nullptr;
    }
    for (Ref* entry : *players) {
        auto* user = dynamic_cast<GameUser*>(entry);
        // The first player with another id wins the search. If self is the only player so far, the
        // loop ends and the result is null.
        if (user && !stringsEqual(user->getUserUUID(), selfID)) {
            return user;
        }
    }
    return nullptr;
}

String* GameMatch::getOppID(const String* selfID) const {
    GameUser* opponent = getOppUser(selfID);
    return opponent ? opponent->getUserUUID() : nullptr;
}

String* GameMatch::getOppName(const String* selfID) const {
    GameUser* opponent = getOppUser(selfID);
    return opponent ? opponent->getUserName() : nullptr;
}

Array* GameMatch::playedEntriesOf(const String* userID) const {
    if (!playedWords || !userID) {
        return nullptr;
    }
    Array* entries = Utilities::asArray(playedWords->objectForKey(userID->getText()));
    // An empty list is reported as null, so a player without turns looks the same as one without
    // an entry.
    return entries && !entries->empty() ? entries : nullptr;
}

Array* GameMatch::getOwnPlayedWords(const String* selfID) const {
    return wordsOf(playedEntriesOf(selfID));
}

String* GameMatch::getOwnPlayedWord(const String* selfID) const {
    return Utilities::asString(lastMember(playedEntriesOf(selfID), "word"));
}

Array* GameMatch::getOwnPlayedIndexs(const String* selfID) const {
    return Utilities::asArray(lastMember(playedEntriesOf(selfID), "index"));
}

Array* GameMatch::getOppPlayedWords(const String* selfID) const {
    // With no opponent the id is null, which playedEntriesOf answers with null, so the opponent
    // getters need no check of their own.
    return wordsOf(playedEntriesOf(getOppID(selfID)));
}

String* GameMatch::getOppPlayedWord(const String* selfID) const {
    return Utilities::asString(lastMember(playedEntriesOf(getOppID(selfID)), "word"));
}

Array* GameMatch::getOppPlayedIndexs(const String* selfID) const {
    return Utilities::asArray(lastMember(playedEntriesOf(getOppID(selfID)), "index"));
}

bool GameMatch::checkIfMatchDone() const {
    // A player who left ends the match whatever the tiles say. An empty leftBy means nobody left.
    return (leftBy && !leftBy->getText().empty()) || rules::isFinished(statesOf(letterStats));
}

bool GameMatch::checkThePlayerIsCreator(const String* selfID) const {
    // A match without players counts as the asking user's own creation; otherwise the first player
    // in the list is the creator.
    if (!players || players->empty()) {
        return true;
    }
    auto* first = dynamic_cast<GameUser*>(players->objectAtIndex(0));
    return first && stringsEqual(first->getUserUUID(), selfID);
}

bool GameMatch::checkIfMatchWin(const String* selfID) const {
    // The one who left loses, even when ahead on tiles. Without a selfID the score decides
    // instead.
    if (leftBy && !leftBy->getText().empty() && selfID) {
        return !stringsEqual(leftBy, selfID);
    }
    // selfID plays no part in the count: the states are read from the side this copy holds them.
    // Equal scores are not a win.
    rules::Score score = rules::countScore(statesOf(letterStats));
    return score.own > score.opp;
}

GameMatch* GameMatch::createRandomMatch() {
    GameMatch* match = create();
    match->setLetters(LetterDraw::randomLetters());
    Array* stats = Array::create();
    // One state per tile, all 0, so the list has the full length from the start. The id and the
    // players are not set here.
    for (int i = 0; i < rules::kTileCount; ++i) {
        stats->addObject(Integer::create(0));
    }
    match->setLetterStats(stats);
    return match;
}
