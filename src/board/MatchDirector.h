#pragma once

#include "board/LetterSprite.h"
#include "engine/Array.h"
#include "engine/ColorLayer.h"
#include "engine/RefPtr.h"
#include "engine/Scene.h"
#include "model/GameMatch.h"

#include <string>

// The board of one match, and the main screen's record of that match: the 25
// tiles, the word being composed, scores and whose turn it is.
class MatchDirector : public ColorLayer {
public:
    // Outcome of the word checks of a turn.
    enum class WordCheck { Accepted, NotInDictionary, AlreadyUsed, NotSignedIn };

    static MatchDirector* create();
    bool init() override;
    ~MatchDirector() override;

    virtual GameMatch* getGameMatch() const { return gameMatch.get(); }
    virtual void setGameMatch(GameMatch* match) { gameMatch = match; }

    // Makes the 25 tiles from the match's letters, places them and links
    // their neighbours. Nothing without a match.
    void createAllLetterSprites();
    // Recomputes protection of every tile, in index order.
    void checkAndSetOwnedLetterItem();
    // Tiles in state 1 or 2 / in state 3 or 4.
    int getOwnScore() const;
    int getOppScore() const;
    // 0 when it is the local player's turn, 1 when it is the opponent's.
    int getPlayerType() const;
    // Turns the match's letter stats to the other player's view.
    void revertLetterSpriteStats();

    bool checkInputWordValid(const String* word) const;
    // Whether an earlier word of either side contains `word`.
    bool checkInputWordUsed(const String* word) const;
    // The word spelled by the selected tiles, in order.
    std::string getSelectedWord() const;
    WordCheck checkSelectedWord() const;

    // Takes a match into the board: turned to the local view when `convert`
    // is set and the local player is not the creator, tile states, whose turn,
    // protection and scores.
    void updateWithGameMatch(GameMatch* match, bool convert);
    // Records the local player's turn (a pass when `pass`): the played-word
    // entry, the last player, captured tiles and the new letter stats.
    // Returns the checks' outcome; nothing changes unless it is Accepted.
    WordCheck submitMatch(bool pass);

    Array* getLetterItems() const { return letterItems; }
    Array* getSelectedLetterItems() const { return selectedLetterItems; }
    LetterSprite* getLetterItem(size_t index) const;
    int getOwnScoreShown() const { return ownScore; }
    int getOppScoreShown() const { return oppScore; }
    int getOwnScoreChange() const { return ownScoreChange; }
    int getOppScoreChange() const { return oppScoreChange; }
    int getPlayerTypeShown() const { return playerType; }

    // Tile geometry: columns and rows are a cell width apart.
    float getCellWidth() const { return cellWidth; }
    float getCellHeight() const { return cellHeight; }

protected:
    // Captures the selected tiles (board view) and recomputes protection.
    void captureSelectedTiles();
    // The tile states as plain numbers, in index order.
    std::vector<int> tileStates() const;
    // Replaces the match's letter stats with the tiles' states.
    void storeTileStates();

    RefPtr<GameMatch> gameMatch;
    RefPtr<Array> letterItems;
    RefPtr<Array> selectedLetterItems;
    int ownScore = 0;
    int oppScore = 0;
    int ownScoreChange = 0;
    int oppScoreChange = 0;
    float cellWidth = 0;
    float cellHeight = 0;
    int playerType = 0;
    int submitMessageID = 0;
};
