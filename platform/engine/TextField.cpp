/*
 * Keeps the typed text apart from what is drawn: a child label shows either that text or the
 * placeholder, shortened to the field's width. Every change of text, placeholder or colour goes
 * through refresh(), which picks the string and colour and takes over the label's size. Typing,
 * deleting, attaching and detaching can first be refused by the delegate, if one is set. The
 * keyboard itself belongs to the director's input method, which knows at most one attached field.
 */
#include "engine/TextField.h"

#include "engine/Director.h"
#include "engine/InputMethod.h"
#include "engine/TextFieldDelegate.h"
#include "engine/TextMeasurer.h"

namespace {
InputMethod& inputMethod() {
    return *Director::getInstance()->getInputMethod();
}

// In UTF-8 each byte after a character's first has the top bits 10. For "é", stored as C3 A9, A9
// masks to 80 and is a continuation, while C3 masks to C0 and is not.
bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The longest start of `text` of at most `bytes` bytes that ends between
// characters.
std::string_view wholeCharacters(std::string_view text, size_t bytes) {
    if (text.size() <= bytes) {
        return text;
    }
    // text[bytes] is the first byte to be dropped; if it continues a character, the cut moves back
    // to that character's start. "aé" is 3 bytes, so a limit of 2 gives "a".
    while (bytes > 0 && isContinuation(text[bytes])) {
        --bytes;
    }
    return text.substr(0, bytes);
}

constexpr std::string_view kEllipsis = "\u2026";
} // namespace

TextField::TextField() {
    anchorPoint = {0.5f, 0.5f};
}

TextField::~TextField() {
    // The input method refers to its attached field by pointer, which must not outlive the field.
    inputMethod().detach(this);
}

TextField* TextField::create(std::string_view placeholder, std::string_view fontName,
                             float fontSize) {
    return create(placeholder, {}, TextHAlignment::Left, fontName, fontSize);
}

TextField* TextField::create(std::string_view placeholder, Size dimensions,
                             TextHAlignment alignment, std::string_view fontName, float fontSize) {
    TextField* field = new TextField();
    if (!field->initWithPlaceholder(placeholder, dimensions, alignment, fontName, fontSize)) {
        // A field that failed to initialise was never autoreleased, so it is deleted directly.
        delete field;
        return nullptr;
    }
    field->autorelease();
    return field;
}

bool TextField::init() {
    return initWithPlaceholder({}, {}, TextHAlignment::Left, {}, 24);
}

bool TextField::initWithPlaceholder(std::string_view hint, Size dimensions,
                                    TextHAlignment alignment, std::string_view fontName,
                                    float fontSize) {
    // The label must exist before refresh() runs, and so before any setter that calls it.
    label = Label::create(hint, fontName, fontSize, dimensions, alignment, TextVAlignment::Center);
    if (!label) {
        return false;
    }
    // Anchored at the bottom left, the label covers the field exactly, since refresh() gives the
    // field the label's size.
    label->setAnchorPoint({0, 0});
    addChild(label);
    placeholder = hint;
    refresh();
    return true;
}

bool TextField::attachWithIME() {
    // An attached field reports success without asking the delegate again.
    if (isAttachedWithIME()) {
        return true;
    }
    if (delegate && !delegate->onTextFieldShouldAttach(this)) {
        return false;
    }
    inputMethod().attach(this);
    return true;
}

bool TextField::detachWithIME() {
    if (!isAttachedWithIME()) {
        return true;
    }
    if (delegate && !delegate->onTextFieldShouldDetach(this)) {
        return false;
    }
    inputMethod().detach(this);
    return true;
}

bool TextField::isAttachedWithIME() const {
    return inputMethod().getAttachedField() == this;
}

// Replaces the text as given: the byte limit is not applied and the delegate is not told.
void TextField::setString(std::string_view value) {
    text = value;
    refresh();
}

void TextField::setPlaceholder(std::string_view value) {
    placeholder = value;
    refresh();
}

void TextField::setColor(Color3B color) {
    textColor = color;
    refresh();
}

void TextField::setPlaceholderColor(Color3B color) {
    placeholderColor = color;
    refresh();
}

void TextField::insertText(std::string_view typed) {
    // Only the part before the first newline is inserted; anything after it is dropped. Without a
    // newline, find() returns npos and substr() takes everything.
    size_t newline = typed.find('\n');
    std::string_view before = typed.substr(0, newline);
    if (maxBytes > 0) {
        // The room left is clamped to 0, because setString() may have put in more than the limit
        // and the unsigned subtraction would wrap. With a limit of 5 and 4 bytes typed, a two-byte
        // "é" doesn't fit and nothing is inserted.
        before = wholeCharacters(before, maxBytes > text.size() ? maxBytes - text.size() : 0);
    }
    if (!before.empty() && (!delegate || delegate->onTextFieldShouldInsertText(this, before))) {
        text += before;
        refresh();
        if (delegate) {
            delegate->onTextFieldDidChange(this);
        }
    }
    if (newline != std::string_view::npos) {
        // The return handler may drop the last other reference to this field, for example by
        // removing it from its parent; this one keeps it alive for the detach below.
        RefPtr<TextField> keep(this);
        if (delegate) {
            delegate->onTextFieldReturn(this);
        }
        detachWithIME();
    }
}

void TextField::deleteBackward() {
    if (text.empty()) {
        return;
    }
    size_t start = text.size() - 1;
    // Back over UTF-8 continuation bytes to the start of the character.
    while (start > 0 && isContinuation(text[start])) {
        --start;
    }
    // This view points into text itself, so the delegate has to see it before the erase.
    std::string_view deleted = std::string_view(text).substr(start);
    if (delegate && !delegate->onTextFieldShouldDeleteBackward(this, deleted)) {
        return;
    }
    text.erase(start);
    refresh();
    if (delegate) {
        delegate->onTextFieldDidChange(this);
    }
}

// Goes to the input method directly instead of through detachWithIME(), so the delegate can't
// refuse.
void TextField::onExit() {
    // A field off the stage cannot be typed into.
    inputMethod().detach(this);
    Node::onExit();
}

std::string TextField::fitted(const std::string& shown, bool keepEnd) const {
    const float width = label->getDimensions().width;
    const TextMeasurer* measurer = Director::getInstance()->getTextMeasurer();
    // Dereferences the measurer, so the null check below must come before the first call.
    auto fits = [&](std::string_view candidate) {
        return measurer->measureWidth(label->getFontPath(), label->getFontSize(), candidate) <=
               width;
    };
    if (width <= 0 || !measurer || fits(shown)) {
        return shown;
    }
    std::string_view rest = shown;
    std::string candidate;
    // Drops one whole character per round and measures again with the ellipsis in place. Keeping
    // the end, "abcd" becomes "…bcd", then "…cd"; keeping the start, "abc…", then "ab…". If
    // nothing fits, the ellipsis alone remains, even when it is wider than the field.
    do {
        if (keepEnd) {
            size_t next = 1;
            while (next < rest.size() && isContinuation(rest[next])) {
                ++next;
            }
            rest.remove_prefix(std::min(next, rest.size()));
            candidate = std::string(kEllipsis) + std::string(rest);
        } else {
            size_t last = rest.size() - 1;
            while (last > 0 && isContinuation(rest[last])) {
                --last;
            }
            rest = rest.substr(0, last);
            candidate = std::string(rest) + std::string(kEllipsis);
        }
    } while (!rest.empty() && !fits(candidate));
    return candidate;
}

void TextField::refresh() {
    bool empty = text.empty();
    // Typed text keeps its end, where typing happens; the placeholder keeps its start. Only the
    // label gets the shortened string, so getString() still returns the full text.
    label->setString(fitted(empty ? placeholder : text, !empty));
    label->setColor(empty ? placeholderColor : textColor);
    setContentSize(label->getContentSize());
}
