#pragma once

#include "engine/Node.h"

#include <string_view>
#include <vector>

class Label;

// Notifications as toasts across the top of the screen, newest at the top:
// each stays for a few seconds, then fades out and goes. They take no
// touches.
class ToastStack : public Node {
public:
    static constexpr float kShownSeconds = 3;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr size_t kMaxToasts = 4;

    static ToastStack* create();
    bool init() override;

    void show(std::string_view text);
    // The labels of the toasts up now, newest first.
    std::vector<Label*> getLabels() const;
    size_t getCount() const { return toasts.size(); }

    void update(float dt) override;
    void onEnter() override;

private:
    struct Toast {
        Node* node;
        Label* label;
        float age;
    };
    void place();

    std::vector<Toast> toasts;
};
