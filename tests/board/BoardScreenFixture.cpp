#include "BoardScreenFixture.h"

#include "ui/UFOView.h"

std::vector<std::string> BoardScreenFixture::floatingTexts() const {
    std::vector<std::string> texts;
    for (const auto& child : board->getChildren()) {
        auto* bubble = dynamic_cast<UFOView*>(child.get());
        if (bubble && bubble->isVisible()) {
            texts.push_back(bubble->getLabel()->getString());
        }
    }
    return texts;
}
