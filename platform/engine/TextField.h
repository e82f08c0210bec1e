#pragma once

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/RefPtr.h"

#include <string>
#include <string_view>

class TextFieldDelegate;

// A single-line text input. While nothing is typed it shows the placeholder
// in the placeholder colour; getString() is only ever the typed text. Typing
// reaches it while it is attached to the input method (the keyboard is
// open): insertText appends without filter (up to the byte limit, when one
// is set, never splitting a character), deleteBackward removes the last
// character (a whole UTF-8 sequence), and the return key closes the
// keyboard without inserting anything. Given a width, the field stays one
// line inside it: a longer text shows its end, a longer placeholder its
// start, the rest cut off with an ellipsis.
class TextField : public Node {
public:
    static TextField* create(std::string_view placeholder, std::string_view fontName,
                             float fontSize);
    static TextField* create(std::string_view placeholder, Size dimensions,
                             TextHAlignment alignment, std::string_view fontName, float fontSize);
    bool init() override;
    bool initWithPlaceholder(std::string_view placeholder, Size dimensions,
                             TextHAlignment alignment, std::string_view fontName, float fontSize);
    ~TextField() override;

    // Opens the keyboard for this field (closing it for any other).
    bool attachWithIME();
    bool detachWithIME();
    bool isAttachedWithIME() const;

    const std::string& getString() const { return text; }
    void setString(std::string_view value);
    void setPlaceholder(std::string_view value);
    const std::string& getPlaceholder() const { return placeholder; }
    // The colour of typed text.
    void setColor(Color3B color) override;
    void setPlaceholderColor(Color3B color);
    Color3B getPlaceholderColor() const { return placeholderColor; }
    void setDelegate(TextFieldDelegate* value) { delegate = value; }
    TextFieldDelegate* getDelegate() const { return delegate; }
    // Shows the placeholder or the text.
    Label* getLabel() const { return label; }

    // The most bytes the typed text may hold; 0 (the default) for no limit.
    void setMaxBytes(size_t bytes) { maxBytes = bytes; }
    size_t getMaxBytes() const { return maxBytes; }

    // Keyboard input. A newline is the return key.
    void insertText(std::string_view typed);
    void deleteBackward();

    void onExit() override;

    static constexpr Color3B kDefaultPlaceholderColor{166, 166, 166};

    TextField();

private:
    void refresh();
    // `shown` cut to one line of the field's width, keeping its end or its start.
    std::string fitted(const std::string& shown, bool keepEnd) const;

    RefPtr<Label> label;
    std::string text;
    std::string placeholder;
    Color3B textColor = kColorWhite;
    Color3B placeholderColor = kDefaultPlaceholderColor;
    TextFieldDelegate* delegate = nullptr;
    size_t maxBytes = 0;
};
