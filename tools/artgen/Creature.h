#pragma once

// The tile-eating creature that crosses the word row at the end of a turn. It
// walks to the right, so it faces right; its two poses alternate while it
// walks: mouth wide open, then chomping shut.

#include <cairo.h>

// Draws the creature in a 183 x 192 box at the current transformation.
void drawCreature(cairo_t* cr, bool mouthOpen);
