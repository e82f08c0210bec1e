#pragma once

#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"
#include "main/GameViewCell.h"

class MatchDirector;

// A match row of the list: a small picture of the board, whose turn it is
// or how the match ended, the opponent's name and both scores.
class GamePreviewViewCell : public GameViewCell {
public:
    static GamePreviewViewCell* create();
    bool init() override;
    ~GamePreviewViewCell() override;
    void onEnter() override;

    void setUpWithMatchDirector(MatchDirector* matchDirector);
    // Redraws from the match; skipped in the background unless forced.
    void updateView(bool force);

    bool getNeverFlush() const { return neverFlush; }
    void setNeverFlush(bool value) { neverFlush = value; }
    // Not retained: the main screen's list owns it.
    MatchDirector* getMatchDirector() const { return matchDirector; }
    void setMatchDirector(MatchDirector* value) { matchDirector = value; }

    // Goes to `place` in `duration` seconds (at once for 0), taking over
    // from any slide still on its way.
    void slideTo(Point place, float duration);
    // Where the row comes to rest: the end of its slide, or where it is.
    Point getRestingPosition() const;

    Label* getStatusLabel() const { return statusLabel; }
    Sprite* getTurnSprite() const { return turnSprite; }
    Label* getOpponentLabel() const { return opponentLabel; }
    Label* getOwnScoreLabel() const { return ownScoreLabel; }
    Label* getOppScoreLabel() const { return oppScoreLabel; }
    Layer* getPreviewLayer() const { return previewLayer; }

    Label* getDashLabel() const { return dashLabel; }

private:
    void layOutScore();

    RefPtr<Layer> previewLayer;
    RefPtr<Label> statusLabel;
    RefPtr<Sprite> turnSprite;
    RefPtr<Label> opponentLabel;
    RefPtr<Label> ownScoreLabel;
    RefPtr<Label> oppScoreLabel;
    RefPtr<Label> dashLabel;
    bool neverFlush = false;
    MatchDirector* matchDirector = nullptr;
    Point slideTarget;
};
