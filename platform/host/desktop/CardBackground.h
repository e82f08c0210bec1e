#pragma once

#include "engine/Geometry.h"

#include <string_view>

class Node;

// The picture behind a card or button: the nine-slice frame when the game's
// sheet has it, else a plain colour, so a card still shows without art.
// Centred on its position, `size` large.
Node* createCardBackground(std::string_view frameName, Size size, Color4B fallback);
