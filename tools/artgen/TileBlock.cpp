/*
 * Paints a tile from back to front: shadow, side, face, then a detail clipped to the face, which
 * is an inner shadow when pressed and a gloss line otherwise. The side stays put in both states;
 * only the face moves. The style functions supply the colours, and the returned rectangle follows
 * the moved face so that callers can centre their content on it.
 */
#include "TileBlock.h"

#include "Palette.h"

FaceRect drawTileBlock(cairo_t* cr, double x, double y, double width, double height, double depth,
                       double radius, const TileStyle& style, bool pressed) {
    // With depth 10 a pressed face drops by 7, leaving 3 of the side in view.
    const double sink = pressed ? depth * 0.7 : 0;
    auto sideShape = [=](cairo_t* c) { roundedRectPath(c, x, y + depth, width, height, radius); };
    auto faceShape = [=](cairo_t* c) { roundedRectPath(c, x, y + sink, width, height, radius); };

    paintShadow(cr, sideShape, 0, pressed ? 1.5 : 3.5, pressed ? 3 : 7, pressed ? 0.22 : 0.26);
    fillGradient(cr, sideShape, y + depth, style.edge, y + depth + height,
                 darker(style.edge, 0.12));

    const Rgb face = pressed ? darker(style.face, 0.09) : style.face;
    fillGradient(cr, faceShape, y + sink, lighter(face, pressed ? 0.02 : 0.12), y + sink + height,
                 face);
    cairo_save(cr);
    faceShape(cr);
    cairo_clip(cr);
    if (pressed) {
        // Inner shadow along the top edge: the face sits below its rim.
        paintShadow(
            cr,
            [=](cairo_t* c) {
                // Under the even-odd rule the face is a hole in a larger rectangle, so the shadow
                // is cast by the surroundings and the clip keeps just what falls on the face.
                cairo_rectangle(c, x - 40, y + sink - 40, width + 80, height + 80);
                roundedRectPath(c, x, y + sink, width, height, radius);
                cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
            },
            0, 3, 6, 0.35);
    } else {
        // A soft gloss on the upper rim.
        roundedRectPath(cr, x + 2.5, y + 2.5, width - 5, height - 5, radius - 2.5);
        cairo_set_line_width(cr, 2.5);
        cairo_pattern_t* gloss = cairo_pattern_create_linear(0, y, 0, y + height * 0.6);
        cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, 0.45);
        cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0);
        cairo_set_source(cr, gloss);
        cairo_stroke(cr);
        // The context holds its own reference to the pattern, so this one must be released.
        cairo_pattern_destroy(gloss);
    }
    cairo_restore(cr);
    return {x, y + sink, width, height};
}

TileStyle tileStyleFor(Rgb face) {
    return {face, darker(face, 0.22), kWhite};
}

TileStyle neutralTileStyle() {
    return {kNeutralFace, kNeutralEdge, kNeutralInk};
}
// Darkens the edge by 0.2, not the 0.22 of tileStyleFor.
TileStyle skyTileStyle() {
    return {kOwnSky, darker(kOwnSky, 0.2), kWhite};
}
TileStyle blueTileStyle() {
    return tileStyleFor(kOwnBlue);
}
TileStyle orangeTileStyle() {
    return {kOppOrange, darker(kOppOrange, 0.2), kWhite};
}
TileStyle redTileStyle() {
    return tileStyleFor(kOppRed);
}
TileStyle greenTileStyle() {
    return tileStyleFor(kGreen);
}
