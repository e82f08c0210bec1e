/*
 * Builds the nickname panel on a caller's node, then reads it, reopens its keyboard after a
 * refusal or takes it down. Everything show creates hangs below one backdrop carrying the
 * variant's tag, so close drops the whole tree by that tag. No state is kept here: the caller
 * holds the returned field and passes it back in.
 */
#include "ui/NicknamePanel.h"

#include "engine/ColorLayer.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/MenuItemSprite.h"
#include "engine/NineSliceSprite.h"
#include "engine/Sprite.h"
#include "rules/NicknameRule.h"
#include "ui/UFOView.h"

namespace {

// Adds `child` at `position` when it could be made (its art is loaded).
void place(Node* parent, Node* child, Point position) {
    if (child) {
        child->setPosition(position);
        parent->addChild(child);
    }
}

} // namespace

TextField* NicknamePanel::show(Node* owner, const Variant& variant) {
    Size visible = Director::getInstance()->getVisibleSize();
    const float w = visible.width;
    const float h = visible.height;

    ColorLayer* backdrop = ColorLayer::create(Color4B{0, 0, 0, 100}, w, h);
    backdrop->setPosition(Point{0, 0});
    owner->addChild(backdrop, kZOrder, variant.tag);

    const float cw = w - 40;
    const float ch = h / 2;
    // Without its picture the card is a plain node of the same size, so the
    // field and the button still work.
    Node* card = NineSliceSprite::create("alert_view_bg.png");
    if (!card) {
        card = Node::create();
        // The middle anchor makes the plain node sit by its centre at the position given below.
        card->setAnchorPoint(Point{0.5f, 0.5f});
    }
    card->setContentSize(Size{cw, ch});
    // The centre lies at two thirds of the height. With h = 1200 the card is 600 tall and spans
    // 500 to 1100. Its contents are placed at fixed distances below its top edge, so the button's
    // centre, at ch - 480, is 120 above the bottom edge.
    place(backdrop, card, Point{w / 2, h / 2 + h / 6});

    place(card, Sprite::createWithSpriteFrameName("login_bg.png"), Point{cw / 2, ch - 80});
    place(card, Sprite::createWithSpriteFrameName("user_icon.png"), Point{cw / 2, ch - 190});

    Label* prompt = Label::create(variant.prompt, "androgynetb.ttf", 32);
    prompt->setColor(Color3B{88, 88, 87});
    place(card, prompt, Point{cw / 2, ch - 280});

    if (NineSliceSprite* frame = NineSliceSprite::create("input_field.png")) {
        frame->setPreferredSize(Size{420, 100});
        place(card, frame, Point{cw / 2, ch - 360});
    }

    // Narrower than its frame, so the text keeps clear of the frame's rim.
    TextField* field = TextField::create(variant.placeholder, Size{380, 60}, TextHAlignment::Center,
                                         "Museo Sans Rounded", 40);
    field->setColor(Color3B{0, 0, 0});
    // The limit counts bytes, so characters that take several bytes use it up sooner.
    field->setMaxBytes(rules::kMaxNicknameBytes);
    place(card, field, Point{cw / 2, ch - 360});
    field->attachWithIME();

    Node* buttonImage = NineSliceSprite::create("submit_btn.png");
    if (!buttonImage) {
        buttonImage = Node::create();
    }
    buttonImage->setContentSize(Size{236, 88});
    // Copied, because the press comes after show has returned and `variant` may be gone by then.
    // The check inside matters since calling an empty std::function throws.
    auto submit = variant.submit;
    MenuItemSprite* item = MenuItemSprite::create(buttonImage, nullptr, [submit](Ref*) {
        if (submit) {
            submit();
        }
    });
    Menu* menu = Menu::create(item);
    place(card, menu, Point{cw / 2, ch - 480});

    // The caption is a sibling of the menu, not its child, so its box and position must match the
    // button's to stay centred on it.
    Label* caption =
        Label::create("Ok", "", 44, Size{236, 88}, TextHAlignment::Center, TextVAlignment::Center);
    caption->setColor(Color3B{0, 0, 0});
    place(card, caption, Point{cw / 2, ch - 480});
    return field;
}

std::string NicknamePanel::typedText(const TextField* field) {
    return field ? field->getString() : std::string();
}

void NicknamePanel::refuse(Node* owner, TextField* field, const std::string& reason) {
    Size visible = Director::getInstance()->getVisibleSize();
    // The card spans the middle half of the screen from h/2 - h/12 upwards.
    showFloatingMessage(owner, reason, Point{visible.width / 2, visible.height / 3 - 70},
                        kZOrder + 1);
    if (field) {
        field->attachWithIME();
    }
}

std::string NicknamePanel::close(Node* owner, int tag, TextField* field) {
    // Copied first, since the field belongs to the panel removed below. The caller must drop its
    // field pointer afterwards.
    std::string text = typedText(field);
    if (field) {
        field->detachWithIME();
    }
    owner->removeChildByTag(tag, true);
    return text;
}
