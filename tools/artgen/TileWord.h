#pragma once

// A word spelled in small raised tiles of the player colours, for headers and
// greetings.

#include "ArtCatalog.h"

#include <string>

// Tiles of side `face`, `gap` apart, centred in the canvas; every other tile
// sits `bob` higher so the word looks laid by hand.
void drawTileWord(cairo_t* cr, const FrameCanvas& canvas, const std::string& word, double face,
                  double gap, double bob);
