// The board rules as MatchDirector carries them: building the tiles,
// protection, scores, whose turn, the word checks and recording a turn.

#include "board/MatchDirector.h"

#include "engine/Integer.h"
#include "model/Utilities.h"
#include "net/GameDataCenter.h"
#include "rules/BoardRules.h"

namespace {

Array* integersOf(const std::vector<int>& values) {
    Array* array = Array::create();
    for (int value : values) {
        array->addObject(Integer::create(value));
    }
    return array;
}

} // namespace

// The index is the tile's place on the board, because createAllLetterSprites appends the tiles in
// board order. The range is not checked here, so callers pass an index they have already bounded.
LetterSprite* MatchDirector::getLetterItem(size_t index) const {
    return static_cast<LetterSprite*>(letterItems->objectAtIndex(index));
}

void MatchDirector::createAllLetterSprites() {
    if (!gameMatch) {
        return;
    }
    const std::string letters = gameMatch->getLetters() ? gameMatch->getLetters()->getText() : "";
    for (int i = 0; i < rules::kTileCount; ++i) {
        // A damaged record with fewer letters gets blank tiles: nothing reads
        // past its end.
        std::string letter = static_cast<size_t>(i) < letters.size() ? letters.substr(i, 1) : "";
        LetterSprite* tile = LetterSprite::letterSpriteWithLetterNum(String::create(letter));
        if (!tile) {
            continue;
        }
        // The extra height is scaled by the cell's own proportions, so the tile keeps its cell's
        // shape: a 100 by 120 cell gives a 120 by 144 tile, 1.2 both times.
        tile->setContentSize(Size{cellWidth + 20, cellHeight + 20 * cellHeight / cellWidth});
        tile->setPosition(boardPlaceOf(i));
        // The tag carries the board index, and indexOf subtracts the same 1000 to get it back.
        // Change both together.
        addChild(tile, 0, 1000 + i);
        letterItems->addObject(tile);
    }
    // One skipped tile would shift every later index, so neighbors are linked only when the whole
    // board was built.
    if (letterItems->count() != rules::kTileCount) {
        return;
    }
    for (int i = 0; i < rules::kTileCount; ++i) {
        for (int neighbor : rules::neighborsOf(i)) {
            getLetterItem(i)->addNeighbor(getLetterItem(neighbor));
        }
    }
}

// Works in board order and writes each tile's state before the next one is computed. Run it after
// all the tiles have their new states, as updateWithGameMatch and endCrossing do.
void MatchDirector::checkAndSetOwnedLetterItem() {
    for (Ref* item : *letterItems) {
        auto* tile = static_cast<LetterSprite*>(item);
        tile->updateLetterSpriteState(tile->countLetterSpriteStateWithNeighbors());
    }
}

std::vector<int> MatchDirector::tileStates() const {
    std::vector<int> states;
    states.reserve(letterItems->count());
    for (Ref* item : *letterItems) {
        states.push_back(static_cast<LetterSprite*>(item)->getLetterSpriteState());
    }
    return states;
}

int MatchDirector::getOwnScore() const {
    return rules::countScore(tileStates()).own;
}

int MatchDirector::getOppScore() const {
    return rules::countScore(tileStates()).opp;
}

namespace {

// Gives false when the player list is absent or empty, when its first entry is not a GameUser, or
// when the id is null.
bool isFirstPlayer(const GameMatch* match, const String* id) {
    Array* players = match->getPlayers();
    auto* first =
        players && !players->empty() ? dynamic_cast<GameUser*>(players->objectAtIndex(0)) : nullptr;
    return first && id && stringsEqual(first->getUserUUID(), id);
}

} // namespace

String* MatchDirector::localUserID() {
    GameUser* self = GameDataCenter::sharedGameDataCenter()->getLocalUser();
    return self ? self->getUserUUID() : nullptr;
}

// The turn belongs to whoever did not play last. Before the first turn it belongs to the first
// player in the list. Without a match the local side is given.
int MatchDirector::getPlayerType() const {
    if (!gameMatch) {
        return kLocalPlayer;
    }
    String* self = localUserID();
    if (String* last = gameMatch->getLastPlayerID()) {
        return self && stringsEqual(last, self) ? kOpponent : kLocalPlayer;
    }
    return isFirstPlayer(gameMatch, self) ? kLocalPlayer : kOpponent;
}

// Once the match is done the pointed side is the winner, not the player to move, and a match the
// local user has not won points to the opponent.
int MatchDirector::getPointedSide() const {
    if (gameMatch && gameMatch->checkIfMatchDone()) {
        return gameMatch->checkIfMatchWin(localUserID()) ? kLocalPlayer : kOpponent;
    }
    return playerType;
}

// With no match or no players listed yet the local player counts as the creator, so the tile
// states are left unconverted.
bool MatchDirector::localPlayerIsCreator() const {
    Array* players = gameMatch ? gameMatch->getPlayers() : nullptr;
    return !players || players->empty() || isFirstPlayer(gameMatch, localUserID());
}

// Builds a new array and leaves the given one as it was. An entry that is no integer is carried
// over unchanged, so count and positions still match the board.
Array* MatchDirector::otherSideStats(Array* stats) {
    Array* other = Array::create();
    for (Ref* entry : *stats) {
        Integer* state = Utilities::asInteger(entry);
        other->addObject(state ? Integer::create(rules::otherSide(state->getValue())) : entry);
    }
    return other;
}

// The same swap as updateMatch applies to the copy it sends: stored states are from the creator's
// view, the board's from the local player's. Running it twice on one record would turn the sides
// again.
void MatchDirector::revertLetterSpriteStats() {
    if (!gameMatch || !gameMatch->getLetterStats()) {
        return;
    }
    gameMatch->setLetterStats(otherSideStats(gameMatch->getLetterStats()));
}

bool MatchDirector::checkInputWordValid(const String* word) const {
    return GameDataCenter::checkWordExsist(word);
}

bool MatchDirector::checkInputWordUsed(const String* word) const {
    if (!gameMatch || !word) {
        return false;
    }
    std::vector<std::string> earlier =
        Utilities::textsOf(gameMatch->getOwnPlayedWords(localUserID()));
    std::vector<std::string> theirs =
        Utilities::textsOf(gameMatch->getOppPlayedWords(localUserID()));
    earlier.insert(earlier.end(), theirs.begin(), theirs.end());
    return rules::isContainedInAny(word->getText(), earlier);
}

// The order of selectedLetterItems is the spelling. With nothing selected the result is an empty
// string, which is what a pass records as its word.
std::string MatchDirector::getSelectedWord() const {
    std::string word;
    for (Ref* item : *selectedLetterItems) {
        if (const char* letter = static_cast<LetterSprite*>(item)->getLetter()) {
            word += letter;
        }
    }
    return word;
}

MatchDirector::WordCheck MatchDirector::checkSelectedWord(const std::string& text) const {
    String* word = String::create(text);
    if (!checkInputWordValid(word)) {
        return WordCheck::NotInDictionary;
    }
    if (checkInputWordUsed(word)) {
        return WordCheck::AlreadyUsed;
    }
    return WordCheck::Accepted;
}

int MatchDirector::indexOf(const LetterSprite* tile) const {
    return tile->getTag() - 1000;
}

// Stores the states in the local player's view and needs a match to be set.
void MatchDirector::storeTileStates(const std::vector<int>& states) {
    gameMatch->setLetterStats(integersOf(states));
}

// The checks come before any change, so a false result leaves the record untouched. Played words
// are kept as a dictionary from player id to a list of entries, each with the word and its tile
// indexes.
bool MatchDirector::recordTurn(const std::string& word, const std::vector<int>& indexes) {
    GameUser* self = GameDataCenter::sharedGameDataCenter()->getLocalUser();
    if (!gameMatch || !self || !self->getUserUUID()) {
        return false;
    }
    Dictionary* entry = Dictionary::create();
    entry->setObject(String::create(word), "word");
    entry->setObject(integersOf(indexes), "index");
    Dictionary* played = gameMatch->getPlayedWords();
    if (!played) {
        played = Dictionary::create();
    }
    const std::string& id = self->getUserUUID()->getText();
    Array* mine = Utilities::asArray(played->objectForKey(id));
    if (!mine) {
        mine = Array::create();
        played->setObject(mine, id);
    }
    mine->addObject(entry);
    // Set even if the dictionary came from the match, since on the first turn it was created above
    // and the match does not hold it yet.
    gameMatch->setPlayedWords(played);
    gameMatch->setLastPlayerID(self->getUserUUID());
    // Kept in step with the last player id just written, from which getPlayerType would now give
    // the same answer.
    playerType = kOpponent;
    return true;
}
