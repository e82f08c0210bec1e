#pragma once

#include "engine/AutoreleasePool.h"
#include "net/GameDataCenter.h"

// A second data centre on the same settings store: the game started again.
class RestartedDataCenter : public GameDataCenter {
public:
    static RestartedDataCenter* create() { return createAutoreleased<RestartedDataCenter>(); }
    bool init() { return GameDataCenter::init(); }
};
