/*
 * Keeps typed text and placeholder apart and shows one of them through a single child label. Every
 * setter and edit ends in refresh(), which needs that label, so initialisation has to come before
 * any of them. Whether the field is attached is not stored here but asked of the input method.
 * Keyboard edits consult the delegate first and notify it afterwards, while setString() does
 * neither.
 */
#include "engine/TextField.h"

#include "engine/Director.h"
#include "engine/InputMethod.h"
#include "engine/TextFieldDelegate.h"

namespace {
InputMethod& inputMethod() {
    return *Director::getInstance()->getInputMethod();
}
} // namespace

TextField::TextField() {
    anchorPoint = {0.5f, 0.5f};
}

// Detaches directly, without asking the delegate, so the input method is not left pointing at a
// destroyed field.
TextField::~TextField() {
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
    label = Label::create(hint, fontName, fontSize, dimensions, alignment, TextVAlignment::Center);
    if (!label) {
        return false;
    }
    label->setAnchorPoint({0, 0});
    addChild(label);
    placeholder = hint;
    refresh();
    return true;
}

// The delegate is asked only when the state would really change; a refusal returns false and
// leaves the field detached.
bool TextField::attachWithIME() {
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

void TextField::setString(std::string_view value) {
    text = value;
    refresh();
}

void TextField::setPlaceholder(std::string_view value) {
    placeholder = value;
    refresh();
}

// The colour is kept here rather than just passed on, because the label may be showing the
// placeholder at the moment.
void TextField::setColor(Color3B color) {
    textColor = color;
    refresh();
}

void TextField::setPlaceholderColor(Color3B color) {
    placeholderColor = color;
    refresh();
}

// Only the part before the first newline is inserted: "ab\ncd" appends "ab", acts as the return
// key and drops "cd". A lone newline inserts nothing and sends no change notice.
void TextField::insertText(std::string_view typed) {
    size_t newline = typed.find('\n');
    std::string_view before = typed.substr(0, newline);
    if (!before.empty() && (!delegate || delegate->onTextFieldShouldInsertText(this, before))) {
        text += before;
        refresh();
        if (delegate) {
            delegate->onTextFieldDidChange(this);
        }
    }
    if (newline != std::string_view::npos) {
        // Keeps the field alive if the delegate releases it while handling the return key, since
        // detaching still uses it.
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
    // For "aé" (bytes 61 C3 A9) start goes from 2 to 1, so both bytes of the last character go and
    // "a" remains.
    size_t start = text.size() - 1;
    // Back over UTF-8 continuation bytes to the start of the character.
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
        --start;
    }
    // This view points into the field's own text, so it is valid for the delegate only until the
    // erase below.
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

void TextField::onExit() {
    // A field off the stage cannot be typed into.
    inputMethod().detach(this);
    Node::onExit();
}

// The field takes the label's size, so it can grow or shrink as the shown string changes.
void TextField::refresh() {
    bool empty = text.empty();
    label->setString(empty ? placeholder : text);
    label->setColor(empty ? placeholderColor : textColor);
    setContentSize(label->getContentSize());
}
