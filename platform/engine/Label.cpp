/*
 * Shows text that is laid out ahead of drawing. The setters store a changed text, font, box or
 * alignment and call relayout(), which measures with the director's current text measurer and
 * makes the result the node's content size. draw() only hands the finished layout to the renderer.
 */
#include "engine/Label.h"

#include "engine/Director.h"
#include "engine/FontAliases.h"
#include "engine/Renderer.h"

#include <algorithm>

namespace {
constexpr float kDefaultFontSize = 24;
}

Label::Label() {
    // Centred, so the label grows evenly around its position when its text changes.
    anchorPoint = {0.5f, 0.5f};
}

Label* Label::create() {
    return createAutoreleased<Label>();
}

Label* Label::create(std::string_view text, std::string_view fontName, float fontSize) {
    return create(text, fontName, fontSize, {}, TextHAlignment::Center, TextVAlignment::Top);
}

Label* Label::create(std::string_view text, std::string_view fontName, float fontSize,
                     Size dimensions, TextHAlignment horizontal, TextVAlignment vertical) {
    Label* label = new Label();
    if (!label->initWithString(text, fontName, fontSize, dimensions, horizontal, vertical)) {
        // Not yet in the autorelease pool, so a failed label has to be deleted here.
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool Label::init() {
    return initWithString({}, {}, kDefaultFontSize, {}, TextHAlignment::Center,
                          TextVAlignment::Top);
}

bool Label::initWithString(std::string_view text, std::string_view name, float fontSize, Size box,
                           TextHAlignment h, TextVAlignment v) {
    // Checked before any member is set, so a refused call leaves the label as it was. Zero box
    // sides are allowed.
    if (fontSize <= 0 || box.width < 0 || box.height < 0) {
        return false;
    }
    layout.text = text;
    fontName = name;
    // fontName keeps the name as asked for, while the layout gets the file it resolves to.
    layout.fontPath = FontAliases::getInstance()->resolve(name);
    layout.fontSize = fontSize;
    dimensions = box;
    horizontal = h;
    vertical = v;
    relayout();
    return true;
}

void Label::relayout() {
    layoutText(layout, *Director::getInstance()->getTextMeasurer(), dimensions, horizontal,
               vertical);
    setContentSize(layout.size);
}

void Label::setString(std::string_view text) {
    // Setting the same text again skips the layout work.
    if (text != layout.text) {
        layout.text = text;
        relayout();
    }
}

void Label::setFontName(std::string_view name) {
    fontName = name;
    layout.fontPath = FontAliases::getInstance()->resolve(name);
    relayout();
}

void Label::setFontSize(float size) {
    // A size of zero or less is ignored and the old one stays.
    if (size > 0) {
        layout.fontSize = size;
        relayout();
    }
}

void Label::setDimensions(Size box) {
    // Negative sides become 0 here, though initWithString() refuses them: {-5, 40} is stored as
    // {0, 40}.
    dimensions = {std::max(0.0f, box.width), std::max(0.0f, box.height)};
    relayout();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    horizontal = alignment;
    relayout();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    vertical = alignment;
    relayout();
}

void Label::draw(Renderer& renderer, const Transform& nodeToWorld) {
    if (!layout.lines.empty()) {
        renderer.drawText(nodeToWorld, layout, getColor4B());
    }
}
