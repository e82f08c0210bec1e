/*
 * Keeps a list of unowned delegates and, on each back key press, walks the running scene's tree to
 * choose the one that hears it. Registration order plays no part.
 */
#include "engine/KeypadDispatcher.h"

#include "engine/Director.h"
#include "engine/KeypadDelegate.h"
#include "engine/Node.h"
#include "engine/Scene.h"

#include <algorithm>
#include <functional>

KeypadDelegate::~KeypadDelegate() {
    Director::getInstance()->getKeypadDispatcher()->removeDelegate(this);
}

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    if (delegate && !isDelegateRegistered(delegate)) {
        delegates.push_back(delegate);
    }
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    std::erase(delegates, delegate);
}

bool KeypadDispatcher::isDelegateRegistered(const KeypadDelegate* delegate) const {
    return std::find(delegates.begin(), delegates.end(), delegate) != delegates.end();
}

bool KeypadDispatcher::keyBack() {
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    if (!scene || director->isInTransition() || delegates.empty()) {
        return false;
    }
    // The last registered node met in drawing order is the top-most.
    Node* topMost = nullptr;
    // Visits children with negative z, then the node, then the rest, which relies on the children
    // being sorted by z. With children at -1, 0 and 2, all registered, the one at 2 is met last
    // and wins over its parent too.
    std::function<void(Node*)> walk = [&](Node* node) {
        const auto& children = node->getChildren();
        size_t i = 0;
        for (; i < children.size() && children[i]->getZOrder() < 0; ++i) {
            walk(children[i]);
        }
        if (auto* delegate = dynamic_cast<KeypadDelegate*>(node);
            delegate && isDelegateRegistered(delegate)) {
            topMost = node;
        }
        for (; i < children.size(); ++i) {
            walk(children[i]);
        }
    };
    walk(scene);
    if (!topMost) {
        return false;
    }
    // The handler may remove its own node from the scene; this reference keeps the node alive
    // until it returns.
    RefPtr<Node> keep(topMost);
    dynamic_cast<KeypadDelegate*>(topMost)->keyBackClicked();
    return true;
}
