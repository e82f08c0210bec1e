#pragma once

#include "engine/Geometry.h"

// The area the game is laid out on; a window scales it to fit.
constexpr Size kGlyphmoorDesignSize{720, 1280};

void startGlyphmoor(); // runs the first scene; the game registers its observers here
