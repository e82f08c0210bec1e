#include "ui/UFOView.h"

#include "engine/CallFunc.h"
#include "engine/DelayTime.h"
#include "engine/Director.h"
#include "engine/ScaleTo.h"
#include "engine/Sequence.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextMeasurer.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr float kFontSize = 35;
constexpr float kMinFontSize = 12;
constexpr float kTextWidth = 290;
// Room between the text and the bubble's rim: the sides are rounder than
// the top and bottom, so a line of text fits the smallest bubble.
constexpr float kPadding = 20;
constexpr float kVerticalPadding = 10;
// The largest scale of the bubble's animation.
constexpr float kLargestScale = 1.1f;

// `centre` moved the least so a box of `half` extents around it lies inside
// [low, high]; centred when it cannot.
float keepInside(float centre, float half, float low, float high) {
    if (high - low <= 2 * half) {
        return (low + high) / 2;
    }
    return std::clamp(centre, low + half, high - half);
}

// Whether no word of `text` is wider than `width`: the label wraps between
// words, at spaces or after hyphens, and only cuts a word that cannot fit.
bool wordsFit(std::string_view text, const TextMeasurer& measurer, std::string_view fontPath,
              float fontSize, float width) {
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        bool wordEnds = i == text.size() || text[i] == ' ' || text[i] == '\n';
        bool afterHyphen = i > start && text[i - 1] == '-' && !wordEnds;
        if (!wordEnds && !afterHyphen) {
            continue;
        }
        if (measurer.measureWidth(fontPath, fontSize, text.substr(start, i - start)) > width) {
            return false;
        }
        start = wordEnds ? i + 1 : i;
    }
    return true;
}

// The message's size, smaller only when a word would not fit on a line.
float fontSizeFor(std::string_view text, const TextMeasurer& measurer, std::string_view fontPath) {
    float size = kFontSize;
    while (size > kMinFontSize && !wordsFit(text, measurer, fontPath, size, kTextWidth)) {
        size = std::max(kMinFontSize, size - 1);
    }
    return size;
}

} // namespace

UFOView* UFOView::create() {
    return createAutoreleased<UFOView>();
}

bool UFOView::init() {
    SpriteFrame* background = SpriteFrameCache::getInstance()->getSpriteFrameByName("ufo_bg.png");
    if (!background || !NineSliceSprite::initWithSpriteFrame(background, Rect{})) {
        return false;
    }
    label = Label::create("", "", kFontSize, Size{kTextWidth, 0}, TextHAlignment::Center,
                          TextVAlignment::Top);
    label->setColor(Color3B{88, 88, 87});
    addChild(label);
    return true;
}

UFOView::~UFOView() = default;

void UFOView::onEnter() {
    NineSliceSprite::onEnter();
    // A bubble near an edge (or a tall one near the top) moves in so all of
    // it stays on the screen, even at its largest.
    Node* parent = getParent();
    if (!parent) {
        return;
    }
    Director* director = Director::getInstance();
    Point origin = director->getVisibleOrigin();
    Size visible = director->getVisibleSize();
    Point at = getPosition();
    Size size = getContentSize();
    Point centre = parent->convertToWorldSpace(at);
    Point corner = parent->convertToWorldSpace({at.x + size.width / 2, at.y + size.height / 2});
    Point opposite = parent->convertToWorldSpace({at.x - size.width / 2, at.y - size.height / 2});
    float halfWidth = kLargestScale * std::abs(corner.x - opposite.x) / 2;
    float halfHeight = kLargestScale * std::abs(corner.y - opposite.y) / 2;
    Point inside{keepInside(centre.x, halfWidth, origin.x, origin.x + visible.width),
                 keepInside(centre.y, halfHeight, origin.y, origin.y + visible.height)};
    setPosition(parent->convertToNodeSpace(inside));
}

void UFOView::onExit() {
    // Popped with its screen before the end: leave nothing behind.
    setVisible(false);
    NineSliceSprite::onExit();
}

Size UFOView::bubbleSizeFor(size_t bytes) {
    float width = static_cast<float>(bytes) * 35;
    if (width < 100) {
        width = 100;
    }
    float height = 67;
    if (width > 300) {
        height = 67 + (width / 300) * 35;
        width = 300;
    }
    return Size{width, height};
}

void UFOView::showWithContentAndPostion(String* text, Point position) {
    const std::string content = text ? text->getText() : "";
    Size size = bubbleSizeFor(content.size());
    const TextMeasurer& measurer = *Director::getInstance()->getTextMeasurer();
    label->setFontSize(fontSizeFor(content, measurer, label->getFontPath()));
    label->setString(content);

    // Sized by its bytes, and larger only when the text it holds does not
    // fit; lines left empty at the end (a closing line break) are not shown.
    const TextLayout& layout = label->getLayout();
    size_t shown = layout.lines.size();
    while (shown > 0 && layout.lines[shown - 1].length == 0) {
        --shown;
    }
    float widest = 0;
    for (const TextLine& line : layout.lines) {
        widest = std::max(widest, line.width);
    }
    size.width = std::max(size.width, widest + 2 * kPadding);
    size.height =
        std::max(size.height, layout.lineHeight * static_cast<float>(shown) + 2 * kVerticalPadding);
    setContentSize(size);
    setPosition(position);
    float hidden = layout.lineHeight * static_cast<float>(layout.lines.size() - shown);
    label->setPosition(Point{size.width / 2, size.height / 2 - hidden / 2});
    runAction(Sequence::create(
        ScaleTo::create(0, 0.1f), ScaleTo::create(0.6f, 1.1f), ScaleTo::create(0.3f, 1.0f),
        ScaleTo::create(0.3f, 1.1f), ScaleTo::create(0.3f, 1.0f), DelayTime::create(0.5f),
        ScaleTo::create(0.5f, 0), CallFunc::create([this] { cleanSelf(); })));
}

void UFOView::cleanSelf() {
    setVisible(false);
    removeFromParentAndCleanup(false);
}

void showFloatingMessage(Node* layer, const std::string& text, Point at, int z) {
    UFOView* view = UFOView::create();
    if (!view || !layer) {
        return;
    }
    view->showWithContentAndPostion(String::create(text), at);
    layer->addChild(view, z);
}

void showFloatingMessage(Node* layer, const std::string& text) {
    Size visible = Director::getInstance()->getVisibleSize();
    showFloatingMessage(layer, text, Point{visible.width / 2, visible.height / 2});
}
