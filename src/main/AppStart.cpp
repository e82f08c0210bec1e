#include "main/AppStart.h"

#include "engine/Director.h"
#include "engine/SpriteFrameCache.h"
#include "main/GameDirector.h"

void startGlyphmoor() {
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(720, 1280);
    director->setAnimationInterval(1.0 / 60);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("glyphmoorsprites.plist");
    // The tile sheets too, so a board built before the first list reply (an
    // invitation arriving early) has its pictures; the list reply loading
    // them again changes nothing.
    GameDirector::loadLetterSheets();
    director->runWithScene(GameDirector::scene());
}
