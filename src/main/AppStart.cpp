#include "main/AppStart.h"

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"

// A plain first scene until the main screen takes its place.
void startGlyphmoor() {
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(720, 1280);
    director->setAnimationInterval(1.0 / 60);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("glyphmoorsprites.plist");
    Scene* scene = Scene::create();
    Size visible = director->getVisibleSize();
    Label* title = Label::create("Glyphmoor", "androgynetb.ttf", 72);
    title->setPosition(visible.width / 2, visible.height / 2);
    scene->addChild(title);
    director->runWithScene(scene);
}
