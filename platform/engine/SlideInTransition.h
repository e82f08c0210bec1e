#pragma once

#include "engine/RefPtr.h"
#include "engine/Scene.h"

#include <functional>

// The scene shown while a scene slides in from the left over the one that is
// leaving. The director runs it in place of both and finishes it when the
// time is up (or early, when another scene change comes first).
class SlideInTransition : public Scene {
public:
    static SlideInTransition* create(float duration, Scene* incoming, Scene* outgoing,
                                     std::function<void()> onFinished);
    using Scene::init;
    bool init(float duration, Scene* incoming, Scene* outgoing, std::function<void()> onFinished);

    Scene* getIncomingScene() const { return incoming; }
    Scene* getOutgoingScene() const { return outgoing; }
    float getDuration() const { return duration; }

    // Puts the incoming scene in its final place; called once by the director.
    void finish();

    void update(float dt) override;
    void visit(Renderer& renderer, const Transform& parentToWorld) override;

private:
    void place(double progress);

    RefPtr<Scene> incoming;
    RefPtr<Scene> outgoing;
    Point restingPosition;
    float duration = 0;
    double elapsed = 0;
    std::function<void()> onFinished;
    bool finished = false;
};
