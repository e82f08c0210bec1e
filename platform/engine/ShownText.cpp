/*
 * Searches the running scene depth first and stops at the first match.
 */
#include "engine/ShownText.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"

namespace {

bool isShownUnder(const Node* node, const std::string& text) {
    if (const auto* label = dynamic_cast<const Label*>(node);
        label && label->getString() == text && label->isVisibleOnStage()) {
        return true;
    }
    // A hidden node's children are still walked; each label checks its own visibility on stage.
    for (const auto& child : node->getChildren()) {
        if (isShownUnder(child.get(), text)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool isTextShown(const std::string& text) {
    const Scene* scene = Director::getInstance()->getRunningScene();
    // No running scene means no text.
    return scene && isShownUnder(scene, text);
}
