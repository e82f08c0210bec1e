#include "main/AppStart.h"

#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/SpriteFrameCache.h"
#include "host/NativeEntryPoints.h"
#include "main/GameDirector.h"

void startGlyphmoor() {
    Director* director = Director::getInstance();
    director->setDesignResolutionSize(kGlyphmoorDesignSize.width, kGlyphmoorDesignSize.height);
    director->setAnimationInterval(1.0 / 60);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("glyphmoorsprites.plist");
    // The tile sheets too, so a board built before the first list reply (an
    // invitation arriving early) has its pictures; the list reply loading
    // them again changes nothing.
    GameDirector::loadLetterSheets();
    // In the background nothing moves: animations and timers wait for the
    // player. Registered before the main screen, so the director runs again
    // before the screen redraws its rows.
    NotificationCenter* center = NotificationCenter::getInstance();
    center->removeAllObservers(director);
    center->addObserver(director, kGameDataCenterDidEnterBackgroundNotification,
                        [](Ref*) { Director::getInstance()->pause(); });
    center->addObserver(director, kGameDataCenterDidEnterForgourndNotification,
                        [](Ref*) { Director::getInstance()->resume(); });
    director->runWithScene(GameDirector::scene());
}
