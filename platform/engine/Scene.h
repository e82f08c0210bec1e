#pragma once

#include "engine/Node.h"

// The root of what the director shows: a node the size of the visible area.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};
