#pragma once

#include "engine/Geometry.h"

// The light grey every full screen is drawn on.
constexpr Color4B kScreenBackground{224, 224, 224, 255};
