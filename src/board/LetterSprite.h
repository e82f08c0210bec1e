#pragma once

#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/String.h"
#include "rules/BoardRules.h"

#include <string>
#include <vector>

// Tile states are the rule core's; on a board 1 and 2 are the local
// player's tiles.
enum LetterSpriteState : int {
    LetterSpriteStateNone = rules::kNeutral,
    LetterSpriteStateOwn = rules::kOwn,
    LetterSpriteStateOwnProtected = rules::kOwnProtected,
    LetterSpriteStateOpp = rules::kOpp,
    LetterSpriteStateOppProtected = rules::kOppProtected,
};

// One tile of a board: its letter, owner state and neighbours, and a picture
// in the colour of the state (normal or pressed).
class LetterSprite : public Sprite {
public:
    static LetterSprite* create();
    // A tile showing `letter` (one capital letter).
    static LetterSprite* letterSpriteWithLetterNum(String* letter);
    // Fails when the neutral "A" frame is not in the sprite-frame cache.
    bool init() override;

    virtual int getLetterSpriteState() const { return letterSpriteState; }
    virtual void setLetterSpriteState(int state) { letterSpriteState = state; }
    virtual bool getIsSelected() const { return isSelected; }
    virtual void setIsSelected(bool selected) { isSelected = selected; }

    // Null keeps the held letter; the picture is refreshed either way.
    void setLetter(String* letter);
    // The letter's text, or null while none is set.
    const char* getLetter() const;

    // Whether both states have the same owner (0 only matches 0).
    static bool checkLetterSpriteStatsEqual(int a, int b);
    void addNeighbor(LetterSprite* tile);
    bool isNeighbor(const LetterSprite* tile) const;
    const std::vector<LetterSprite*>& getNeighbors() const { return neighbors; }
    // The state protection gives this tile now; changes nothing.
    int countLetterSpriteStateWithNeighbors() const;

    // Sets the state and shows its normal picture. Every rule change of a
    // tile's state goes through here.
    void updateLetterSpriteState(int state);
    // Pressed picture on; off shows the normal picture again.
    void setLetterSpriteHighlight(bool on);
    void setBackgroundFile(const std::string& frameName);
    // A one-second wobble that ends at scale 1 with the normal picture.
    void runHightLightAction();
    void stopRunHightLightAction();
    // Ends a wobble still running, at whatever scale it reached: for a tile
    // taken by the finger, whose scale the word row sets next.
    void cancelHightLightAction();

    // The frame name for a state, variant and letter ("sky_p_Q.png").
    static std::string frameNameFor(int state, bool pressed, const std::string& letter);

private:
    RefPtr<String> letter;
    int letterSpriteState = LetterSpriteStateNone;
    bool isSelected = false;
    // Tiles of the same board, not owned: the board owns all 25, and owning
    // references between neighbours would keep every tile alive for ever.
    std::vector<LetterSprite*> neighbors;
};
