/*
 * Lays a coloured band along the bottom edge with one centred line of text, which changes with the
 * reason for the trouble. The label is made at init, so the text can be set only after that.
 */
#include "host/desktop/ConnectionStrip.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "host/desktop/HostStyle.h"

namespace {

constexpr Color4B kStripColor{176, 58, 46, 225};
// Body text, readable in the smallest window (405 x 720).
constexpr float kTextSize = 16 * HostStyle::kTextSizeUnit;
constexpr float kMargin = 12;

} // namespace

ConnectionStrip* ConnectionStrip::create() {
    return createAutoreleased<ConnectionStrip>();
}

bool ConnectionStrip::init() {
    Size visible = Director::getInstance()->getVisibleSize();
    if (!ColorLayer::initWithColor(kStripColor, visible.width, kHeight)) {
        return false;
    }
    setPosition(0, 0);
    label = Label::create(kText, HostStyle::kDefaultFont, kTextSize);
    label->setColor({255, 255, 255});
    label->setPosition(visible.width / 2, kHeight / 2);
    addChild(label);
    return true;
}

void ConnectionStrip::setTrouble(const std::string& trouble) {
    label->setString(trouble.empty() ? std::string(kText) : trouble + " \u2014 retrying\u2026");
    // Longer words shrink to stay whole in the narrowest window.
    float room = getContentSize().width - 2 * kMargin;
    // With a width of 405 the room is 381, so a label 762 wide gets scale 0.5; one that fits goes
    // back to 1.
    float wide = label->getContentSize().width;
    label->setScale(wide > room && wide > 0 ? room / wide : 1);
}
