/*
 * Builds a scene from named sprite frames and gives up with null as soon as a sheet, tile, button
 * or creature frame is missing. Sheets are loaded first, because the sprites are then looked up by
 * frame name in the shared cache. Nearly everything hangs on one DemoLayer, which turns touches
 * into the position of a single chosen tile. Two of the action targets are found by their place
 * among that layer's children, so the order of the addChild calls is part of the design.
 */
#include "DemoScene.h"

#include "engine/ColorLayer.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/MoveBy.h"
#include "engine/RepeatForever.h"
#include "engine/RotateBy.h"
#include "engine/ScaleTo.h"
#include "engine/Scene.h"
#include "engine/Sequence.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Touch.h"

#include <SDL_events.h>

#include <array>
#include <string>

namespace {

// Each entry names a sheet (letter_sky.plist) and also starts that sheet's frame names
// (sky_n_L.png), so a new colour needs both.
constexpr std::array<const char*, 5> kTileColours = {"gray", "sky", "blue", "orange", "red"};
// Indexed by tile number, 0 to 24, so it must keep at least 25 letters.
constexpr const char* kLetters = "GLYPHMOORSPELLWORDTILESWIN";

// Drags a tile with the mouse and quits on the back key.
class DemoLayer : public Layer {
public:
    bool init() override {
        if (!Layer::init()) {
            return false;
        }
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    void setDragged(Node* node) { dragged = node; }
    // The tile jumps to the press even when the press is elsewhere; returning true claims the
    // touch, so the moves that follow reach the layer too.
    bool onTouchBegan(Touch* touch) override {
        moveTo(touch);
        return true;
    }
    void onTouchMoved(Touch* touch) override { moveTo(touch); }
    // Queues a quit event instead of exiting here, so the event loop shuts down by its normal
    // path.
    void keyBackClicked() override {
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    }

private:
    void moveTo(Touch* touch) {
        // Null until setDragged() is called. The touch is converted to this layer's space because
        // the tile is its child and is positioned in those coordinates.
        if (dragged) {
            dragged->setPosition(convertTouchToNodeSpace(touch));
        }
    }
    // Holds no reference of its own: reset it before taking the tile off the layer.
    Node* dragged = nullptr;
};

// Both looks use the same frame and differ only by the gray tint on the pressed one; null when the
// frame is missing.
Node* makeButton(const char* frame) {
    Sprite* normal = Sprite::createWithSpriteFrameName(frame);
    Sprite* pressed = Sprite::createWithSpriteFrameName(frame);
    if (!normal || !pressed) {
        return nullptr;
    }
    pressed->setColor({180, 180, 180});
    return MenuItemSprite::create(normal, pressed, [](Ref*) {});
}

} // namespace

bool DemoScene::loadSheets() {
    SpriteFrameCache* cache = SpriteFrameCache::getInstance();
    if (!cache->addSpriteFramesWithFile("glyphmoorsprites.plist")) {
        return false;
    }
    for (const char* colour : kTileColours) {
        if (!cache->addSpriteFramesWithFile(std::string("letter_") + colour + ".plist")) {
            return false;
        }
    }
    return true;
}

Scene* DemoScene::create() {
    if (!loadSheets()) {
        return nullptr;
    }
    Size size = Director::getInstance()->getVisibleSize();
    Scene* scene = Scene::create();
    scene->addChild(ColorLayer::create({24, 38, 56, 255}));

    auto* layer = createAutoreleased<DemoLayer>();
    scene->addChild(layer);

    Label* title = Label::create("Glyphmoor", "androgynetb.ttf", 72);
    title->setPosition(size.width / 2, size.height - 70);
    layer->addChild(title);

    // 25 tiles in the board's place, 5 x 5 from the bottom left.
    const float tileWidth = 130;
    const float tileHeight = 150;
    // Centre of the first column: for a width of 720, (720 - 650) / 2 + 65 = 100, so the columns
    // stand at 100, 230, 360, 490 and 620.
    const float left = (size.width - 5 * tileWidth) / 2 + tileWidth / 2;
    const float bottom = 250;
    Sprite* lastTile = nullptr;
    for (int i = 0; i < 25; ++i) {
        // Colour follows the column and letter the running index: i = 7 gives blue_n_O.png at
        // column 2, row 1, which is (360, 400) for a width of 720.
        std::string frame =
            std::string(kTileColours[static_cast<size_t>(i % 5)]) + "_n_" + kLetters[i] + ".png";
        Sprite* tile = Sprite::createWithSpriteFrameName(frame);
        if (!tile) {
            return nullptr;
        }
        tile->setScale(tileWidth / 148);
        tile->setPosition(left + static_cast<float>(i % 5) * tileWidth,
                          bottom + static_cast<float>(i / 5) * tileHeight);
        layer->addChild(tile);
        lastTile = tile;
    }
    layer->setDragged(lastTile);

    // Nine more labels: two scores, two names, a word row and four captions.
    const char* texts[9] = {"12",        "9",        "You",       "Opponent",  "SPELL",
                            "your turn", "words: 4", "tiles: 25", "last: TILE"};
    for (int i = 0; i < 9; ++i) {
        Label* label = Label::create(texts[i], i < 5 ? "androgynetb.ttf" : "Museo Sans Rounded",
                                     i < 2 ? 56 : 30);
        // The first five labels stand at x = 90, 225, 360, 495 and 630; the other four start about
        // half a step further in, at 157, and sit 50 lower.
        float x = (i < 5 ? 90 : 157) + static_cast<float>((i < 5 ? i : i - 5)) * 135;
        float y = i < 5 ? size.height - 150 : size.height - 200;
        label->setPosition(x, y);
        if (i == 1 || i == 3) {
            label->setColor({240, 120, 90});
        }
        layer->addChild(label);
    }

    // Six buttons in a menu.
    const char* buttons[6] = {"back_btn.png",         "option_list.png", "clear_btn.png",
                              "submit_match_btn.png", "arrow_blue.png",  "arrow_red.png"};
    Menu* menu = Menu::create();
    for (int i = 0; i < 6; ++i) {
        Node* button = makeButton(buttons[i]);
        if (!button) {
            return nullptr;
        }
        // Relative to the menu: x runs from -300 to 300 in steps of 120, symmetric about 0, so
        // placing the menu at half the width centres the row.
        button->setPosition(-300 + static_cast<float>(i) * 120, 0);
        menu->addChild(button);
    }
    menu->setPosition(size.width / 2, 80);
    layer->addChild(menu);

    // Five running actions.
    Sprite* creature = Sprite::createWithSpriteFrameName("eat_animation_1.png");
    if (!creature) {
        return nullptr;
    }
    creature->setPosition(size.width / 2, size.height - 320);
    layer->addChild(creature);
    // Turning and pulsing are separate actions, so they overlap: one turn takes 4 seconds, one
    // pulse 1 second.
    creature->runAction(RepeatForever::create(RotateBy::create(4, 360)));
    creature->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.5f, 1.2f), ScaleTo::create(0.5f, 1.0f))));
    // The title, as the layer's first child. Its two moves cancel out, so it never drifts.
    Node* walker = layer->getChildren().front();
    walker->runAction(RepeatForever::create(
        Sequence::create(MoveBy::create(1, {20, 0}), MoveBy::create(1, {-20, 0}))));
    // With the title at 0, tile i is child i + 1, so these are tiles 2 and 8. ScaleTo aims at
    // absolute scales: they leave their starting 130 / 148 (about 0.88) and swing between 1.0 and
    // 0.9.
    for (Node* tile : {layer->getChildren()[3].get(), layer->getChildren()[9].get()}) {
        tile->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.8f, 1.0f), ScaleTo::create(0.8f, 0.9f))));
    }

    return scene;
}
