/*
 * Sizes a new scene from the director's current visible size.
 */
#include "engine/Scene.h"

#include "engine/Director.h"

Scene* Scene::create() {
    return createAutoreleased<Scene>();
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getVisibleSize());
    return true;
}
