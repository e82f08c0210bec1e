#pragma once

// Small cairo helpers shared by every picture: colours, rounded shapes, soft
// shadows and centred text.

#include <cairo.h>

#include <functional>
#include <string>

struct Rgb {
    double r = 0;
    double g = 0;
    double b = 0;
};

constexpr Rgb rgb(int r, int g, int b) {
    return {r / 255.0, g / 255.0, b / 255.0};
}

Rgb mix(Rgb a, Rgb b, double t);
Rgb lighter(Rgb c, double t);
Rgb darker(Rgb c, double t);

void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);

// Adds a closed rounded rectangle to the current path.
void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
void circlePath(cairo_t* cr, double cx, double cy, double radius);

// Builds a path on the context it is given, in user space.
using ShapePath = std::function<void(cairo_t*)>;

// A soft shadow of `shape`, moved by (dx, dy) and blurred by about `blur`
// pixels, painted under whatever is drawn next.
void paintShadow(cairo_t* cr, const ShapePath& shape, double dx, double dy, int blur, double alpha);

// Fills `shape` with a top-to-bottom gradient between y0 and y1.
void fillGradient(cairo_t* cr, const ShapePath& shape, double y0, Rgb top, double y1, Rgb bottom);

// Draws `text` with its inked box centred on (cx, cy). A `weight` above zero
// thickens the strokes by that many pixels, with rounded ends.
void drawCenteredText(cairo_t* cr, cairo_font_face_t* face, double size, const std::string& text,
                      double cx, double cy, Rgb color, double alpha = 1.0, double weight = 0);

// Width of the inked box of `text`.
double textInkWidth(cairo_t* cr, cairo_font_face_t* face, double size, const std::string& text);

// A thick stroked arc with round caps, turning from `from` to `to` (radians,
// either way round).
void strokeArc(cairo_t* cr, double cx, double cy, double radius, double from, double to,
               double width, Rgb color);

// A thick stroked polyline with round joins and caps.
void strokeLine(cairo_t* cr, std::initializer_list<double> xy, double width, Rgb color,
                double alpha = 1.0);
