/*
 * Reads the current board and the host's recorded calls back as plain text: bubbles are found by a
 * cast among the board's direct children, messages by their exact type field, and both lists keep
 * their order.
 */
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

std::vector<std::string> BoardScreenFixture::sentOfType(const std::string& type) const {
    std::vector<std::string> messages;
    for (const std::string& message : sent()) {
        if (message.find(R"("type":")" + type + '"') != std::string::npos) {
            messages.push_back(message);
        }
    }
    return messages;
}
