#pragma once

#include "engine/ColorLayer.h"
#include "engine/RefPtr.h"
#include "engine/Sprite.h"

// The "please wait" cover: opaque white over a layer, with a loading icon
// turning a quarter turn every 0.6 s. One overlay for the whole run, moved
// from layer to layer. It takes no touches: screens keep their own busy flag.
class ProgressView : public ColorLayer {
public:
    static ProgressView* create();
    bool init() override;
    ~ProgressView() override;

    // Covers `layer` (its own content size) and starts turning; moves the
    // overlay if it is shown elsewhere, restarting one single chain.
    static void showInLayer(Node* layer);
    // Takes the overlay off its layer and stops it; harmless when hidden.
    static void hiden();
    // The shared overlay, or null before the first showInLayer.
    static ProgressView* getShared();

    void startAction();
    void actionEnded();
    void endAction();

    bool getIsAnimating() const { return isAnimating; }
    // Null when "loading.png" is not loaded: a plain white cover.
    Sprite* getLoadingSprite() const { return loadingSprite; }

private:
    void runStep();

    RefPtr<Sprite> loadingSprite;
    bool isAnimating = false;
};
