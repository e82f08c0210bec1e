#pragma once

// The raised, rounded block every tile-like picture is made of: a face over a
// darker side and a soft shadow. Pressed, the face sinks onto its side and
// darkens, with a shadow inside its top edge.

#include "Paint.h"

struct TileStyle {
    Rgb face;
    Rgb edge;
    Rgb ink;
};

struct FaceRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double centerX() const { return x + width / 2; }
    double centerY() const { return y + height / 2; }
};

// (x, y, width, height) is the face at rest; the side adds `depth` below it.
// Returns where the face was drawn.
FaceRect drawTileBlock(cairo_t* cr, double x, double y, double width, double height, double depth,
                       double radius, const TileStyle& style, bool pressed);

// The styles of the five tile states: neutral, own, own protected, the
// opponent's, the opponent's protected.
TileStyle neutralTileStyle();
TileStyle skyTileStyle();
TileStyle blueTileStyle();
TileStyle orangeTileStyle();
TileStyle redTileStyle();
TileStyle greenTileStyle();

// A tile style with white ink for any face colour.
TileStyle tileStyleFor(Rgb face);
