/*
 * Lays out a modal alert and routes input to its buttons. init() measures the title and message
 * runs, sums the card's height from them, then places everything top-down with the same gaps, so a
 * change to one calculation must be made in the other. Touches arrive at the layer, which passes
 * them by hand to the button that claimed the first one. Buttons, cancel() and the back key all
 * end in press(), which lets a single press through.
 */
#include "host/desktop/AlertCard.h"

#include "engine/ControlButton.h"
#include "engine/Director.h"
#include "engine/FontAliases.h"
#include "engine/Label.h"
#include "engine/Touch.h"
#include "host/desktop/CardBackground.h"
#include "host/desktop/HostStyle.h"
#include "host/desktop/RunFlow.h"
#include "host/desktop/TextColor.h"

#include <algorithm>

namespace {

constexpr float kTextWidth = HostStyle::kCardWidth - 2 * HostStyle::kCardPadding;
constexpr float kBlockGap = 20;
constexpr float kButtonHeight = 76;
constexpr float kButtonGap = 12;
constexpr float kUnderline = 3;
// Room the card leaves at the screen's edges before it is shrunk to fit.
constexpr float kScreenMargin = 20;

// Measuring and drawing both convert sizes here, so the laid-out widths fit the labels.
float designSize(int size) {
    return static_cast<float>(size) * HostStyle::kTextSizeUnit;
}

std::string fontNameOf(const AlertDescription::Run& run) {
    return run.font.empty() ? HostStyle::kDefaultFont : run.font;
}

// Gaps lie only between buttons: three take 3 * 76 + 2 * 12 = 252. Zero is handled apart because
// count - 1 would wrap around.
float buttonsHeight(size_t count) {
    return count == 0 ? 0
                      : static_cast<float>(count) * kButtonHeight +
                            static_cast<float>(count - 1) * kButtonGap;
}

// Makes one flow run per description run, in the same order, which lets addRuns() use a piece's
// run number as an index into the description.
RunFlow flowOf(const std::vector<AlertDescription::Run>& runs) {
    std::vector<RunFlow::Run> flowRuns;
    for (const auto& run : runs) {
        flowRuns.push_back({run.content, FontAliases::getInstance()->resolve(fontNameOf(run)),
                            designSize(run.size)});
    }
    return RunFlow::layout(flowRuns, kTextWidth, *Director::getInstance()->getTextMeasurer());
}

} // namespace

AlertCard* AlertCard::create(const AlertDescription& description, PressHandler handler) {
    return createAutoreleased<AlertCard>(description, std::move(handler));
}

bool AlertCard::init(const AlertDescription& value, PressHandler pressHandler) {
    if (!ColorLayer::initWithColor(HostStyle::kDimColor)) {
        return false;
    }
    description = value;
    handler = std::move(pressHandler);
    // Priority, swallowing and the key switch together make the card modal: it hears input first
    // and passes no touch on.
    setTouchPriority(HostStyle::kCardTouchPriority);
    setSwallowsTouches(true);
    setTouchEnabled(true);
    setKeypadEnabled(true);

    RunFlow titleFlow = flowOf(description.titles);
    RunFlow messageFlow = flowOf(description.messages);
    float titleHeight = titleFlow.getHeight();
    float messageHeight = messageFlow.getHeight();
    size_t buttonCount = description.otherButtons.size() + 1;
    // Counts both paddings, the texts, the buttons and the gap above them; the gap between title
    // and message is added only when both have height. A title of 60, a message of 90 and two
    // buttons give 60 + 90 + 164 + 20 + 20 = 354 plus the paddings.
    float height = 2 * HostStyle::kCardPadding + titleHeight + messageHeight +
                   buttonsHeight(buttonCount) + kBlockGap;
    if (titleHeight > 0 && messageHeight > 0) {
        height += kBlockGap;
    }
    Size visible = Director::getInstance()->getVisibleSize();
    card = createCardBackground(HostStyle::kCardFrame, {HostStyle::kCardWidth, height},
                                HostStyle::kCardColor);
    card->setPosition(visible.width / 2, visible.height / 2);
    // Only ever shrinks: with 1280 visible, a card 1550 high gets 1240 / 1550 = 0.8, while a short
    // one stays at 1.
    float fit = std::min(1.0f, (visible.height - 2 * kScreenMargin) / height);
    card->setScale(fit);
    addChild(card);

    // Upper edge of the next block, moving down as y grows upwards. The steps mirror the height
    // sum, so the last button ends exactly one padding above the card's bottom.
    float top = height - HostStyle::kCardPadding;
    addRuns(description.titles, titleFlow, top, titleLabels);
    top -= titleHeight;
    if (titleHeight > 0 && messageHeight > 0) {
        top -= kBlockGap;
    }
    addRuns(description.messages, messageFlow, top, messageLabels);
    top -= messageHeight;
    top -= kBlockGap;
    for (const auto& button : description.otherButtons) {
        addButton(button, "OK", top);
        top -= kButtonHeight + kButtonGap;
    }
    addButton(description.cancelButton, "Close", top);
    return true;
}

void AlertCard::addRuns(const std::vector<AlertDescription::Run>& runs, const RunFlow& flow,
                        float top, std::vector<Label*>& labels) {
    for (const RunFlow::Piece& piece : flow.getPieces()) {
        const AlertDescription::Run& run = runs[piece.run];
        Label* label = Label::create(piece.text, fontNameOf(run), designSize(run.size));
        label->setColor(TextColor::parseOr(run.color, HostStyle::kTextColor));
        label->setAnchorPoint({0, 0});
        float left = HostStyle::kCardPadding + piece.x;
        // Line offsets count downwards from the block's top, but positions count upwards: top 400,
        // lineTop 30 and lineHeight 30 put the label's bottom at 340.
        float bottom = top - piece.lineTop - piece.lineHeight;
        label->setPosition(left, bottom);
        if (run.isMarked()) {
            // Marked words sit on a highlight with a line under them.
            Size box = label->getContentSize();
            // Highlight, underline and label are added in that order, so the words are drawn on
            // top.
            ColorLayer* mark = ColorLayer::create(HostStyle::kMarkColor, piece.width, box.height);
            mark->setPosition(left, bottom);
            card->addChild(mark);
            Color3B ink = label->getColor();
            ColorLayer* underline =
                ColorLayer::create({ink.r, ink.g, ink.b, 255}, piece.width, kUnderline);
            underline->setPosition(left, bottom);
            card->addChild(underline);
        }
        card->addChild(label);
        labels.push_back(label);
    }
}

void AlertCard::addButton(const AlertDescription::Button& button, const char* defaultTitle,
                          float top) {
    AlertDescription::Run run;
    if (button.text) {
        run = *button.text;
    } else {
        run.content = defaultTitle;
        run.size = 20;
    }
    Label* title = Label::create(run.content, fontNameOf(run), designSize(run.size));
    title->setColor(TextColor::parseOr(run.color, HostStyle::kTextColor));
    Size size{kTextWidth, kButtonHeight};
    Node* background = createCardBackground(HostStyle::kButtonFrame, size, {232, 230, 226, 255});
    // The background may be something other than a nine-slice sprite. The button then gets none,
    // and the background becomes an ordinary child at depth -1, behind the title.
    auto* sprite = dynamic_cast<NineSliceSprite*>(background);
    ControlButton* control = ControlButton::create(title, sprite);
    control->setPreferredSize(size);
    if (!sprite) {
        background->setPosition(size.width / 2, size.height / 2);
        control->addChild(background, -1);
    }
    // The card hands its buttons their touches, so a card below another
    // never hears one.
    control->setTouchEnabled(false);
    // The control is placed by its centre, while top is its upper edge.
    control->setPosition(HostStyle::kCardWidth / 2, top - kButtonHeight / 2);
    int index = button.index;
    control->setTouchUpInsideHandler([this, index](Ref*) { press(index); });
    card->addChild(control);
    // Both lists grow together, which keeps a button and its reported index at the same position.
    buttons.push_back(control);
    buttonIndexes.push_back(index);
}

void AlertCard::press(int index) {
    if (pressed) {
        return;
    }
    // Set before the handler runs, so a press made from inside it is ignored too.
    pressed = true;
    // The handler may remove the card and drop its last reference; this one keeps the card alive
    // until press() returns.
    RefPtr<AlertCard> keep(this);
    if (handler) {
        handler(this, index);
    }
}

void AlertCard::cancel() {
    press(description.cancelButton.index);
}

bool AlertCard::onTouchBegan(Touch* touch) {
    // The first button to accept the touch gets the rest of it, even if the finger later slides
    // over another.
    for (ControlButton* button : buttons) {
        if (button->onTouchBegan(touch)) {
            tracked = button;
            break;
        }
    }
    // Claimed whatever it hits: the game below never hears a touch.
    return true;
}

void AlertCard::onTouchMoved(Touch* touch) {
    if (tracked) {
        tracked->onTouchMoved(touch);
    }
}

void AlertCard::onTouchEnded(Touch* touch) {
    // Takes the button out of tracked before calling it, since its handler may take the whole card
    // down; the local reference keeps the button alive meanwhile.
    if (RefPtr<ControlButton> button = std::move(tracked)) {
        button->onTouchEnded(touch);
    }
}

void AlertCard::onTouchCancelled(Touch* touch) {
    if (RefPtr<ControlButton> button = std::move(tracked)) {
        button->onTouchCancelled(touch);
    }
}

void AlertCard::keyBackClicked() {
    cancel();
}
