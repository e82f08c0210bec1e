/*
 * Gives the picture painters their common cairo steps, from colour blends and paths to shadows,
 * gradients, text and strokes. A shape is passed as a function that builds its path, so the same
 * shape can run once on a separate mask for its shadow and again on the picture for its fill. The
 * path helpers add to the current path and leave painting to the caller. Text and line drawing
 * restore the context's settings, while setColor, fillGradient and strokeArc leave theirs changed.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// One box-blur pass along rows (horizontal) or columns of an A8 image.
void boxBlurPass(unsigned char* data, int width, int height, int stride, int radius,
                 bool horizontal) {
    const int length = horizontal ? width : height;
    const int lines = horizontal ? height : width;
    // The results overwrite the image in place, so the sums must read from a copy of the line.
    std::vector<int> line(length);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> unsigned char& {
            return horizontal ? data[l * stride + i] : data[i * stride + l];
        };
        for (int i = 0; i < length; ++i) {
            line[i] = at(i);
        }
        int sum = 0;
        for (int i = -radius; i <= radius; ++i) {
            sum += (i >= 0 && i < length) ? line[i] : 0;
        }
        const int window = 2 * radius + 1;
        for (int i = 0; i < length; ++i) {
            at(i) = static_cast<unsigned char>(sum / window);
            const int out = i - radius;
            const int in = i + radius + 1;
            sum -= (out >= 0) ? line[out] : 0;
            sum += (in < length) ? line[in] : 0;
        }
    }
}

} // namespace

// Blends in a straight line from a at t = 0 to b at t = 1, without clamping t. darker(c, 0.35)
// therefore keeps 65% of each channel.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb lighter(Rgb c, double t) {
    return mix(c, {1, 1, 1}, t);
}

Rgb darker(Rgb c, double t) {
    return mix(c, {0, 0, 0}, t);
}

void setColor(cairo_t* cr, Rgb c, double alpha) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

void roundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // A larger radius would make the corner arcs overlap; at the limit the shorter sides become
    // half circles.
    const double r = std::min({radius, w / 2, h / 2});
    // Without a new sub-path, cairo would join the current point to the first arc with a line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void circlePath(cairo_t* cr, double cx, double cy, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_close_path(cr);
}

// Draws the shape in solid alpha on a mask the size of the target, blurs the mask and paints the
// shadow colour through it. The offset is in user units, as it follows the copied matrix, but the
// blur is in pixels. The target must be an image surface, since the mask takes its size from it.
void paintShadow(cairo_t* cr, const ShapePath& shape, double dx, double dy, int blur,
                 double alpha) {
    cairo_surface_t* target = cairo_get_target(cr);
    const int width = cairo_image_surface_get_width(target);
    const int height = cairo_image_surface_get_height(target);
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* mc = cairo_create(mask);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr, &matrix);
    cairo_set_matrix(mc, &matrix);
    cairo_translate(mc, dx, dy);
    shape(mc);
    cairo_set_source_rgba(mc, 0, 0, 0, 1);
    cairo_fill(mc);
    cairo_destroy(mc);
    cairo_surface_flush(mask);
    if (blur > 0) {
        unsigned char* data = cairo_image_surface_get_data(mask);
        const int stride = cairo_image_surface_get_stride(mask);
        const int radius = std::max(1, blur / 2);
        // Three box passes in each direction come close to a Gaussian blur. A blur of 10 gives a
        // radius of 5, and one of 3 gives 1.
        for (int pass = 0; pass < 3; ++pass) {
            boxBlurPass(data, width, height, stride, radius, true);
            boxBlurPass(data, width, height, stride, radius, false);
        }
        // Cairo must be told that the pixels were changed behind its back, just as the flush above
        // had to finish its drawing before they were read.
        cairo_surface_mark_dirty(mask);
    }
    cairo_save(cr);
    // The mask is already in device pixels, so the matrix must not apply a second time. A clip set
    // by the caller still holds.
    cairo_identity_matrix(cr);
    cairo_set_source_rgba(cr, 0.1, 0.08, 0.1, alpha);
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_restore(cr);
    cairo_surface_destroy(mask);
}

void fillGradient(cairo_t* cr, const ShapePath& shape, double y0, Rgb top, double y1, Rgb bottom) {
    // Above y0 and below y1 the end colours simply continue.
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, bottom.r, bottom.g, bottom.b);
    shape(cr);
    cairo_set_source(cr, gradient);
    cairo_fill(cr);
    cairo_pattern_destroy(gradient);
}

void drawCenteredText(cairo_t* cr, cairo_font_face_t* face, double size, const std::string& text,
                      double cx, double cy, Rgb color, double alpha, double weight) {
    cairo_save(cr);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ink;
    cairo_text_extents(cr, text.c_str(), &ink);
    // The bearings lead from the text origin to the inked box. With a bearing of 4, a width of 40
    // and cx = 64, the origin is at 40 and the ink runs from 44 to 84.
    cairo_move_to(cr, cx - ink.x_bearing - ink.width / 2, cy - ink.y_bearing - ink.height / 2);
    setColor(cr, color, alpha);
    // The stroke grows equally to all sides, so the text stays centred although the extents leave
    // the weight out.
    if (weight > 0) {
        cairo_text_path(cr, text.c_str());
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, weight);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
    } else {
        cairo_show_text(cr, text.c_str());
    }
    cairo_restore(cr);
}

// Measures the bare glyphs; a weight given to drawCenteredText comes on top of this width.
double textInkWidth(cairo_t* cr, cairo_font_face_t* face, double size, const std::string& text) {
    cairo_save(cr);
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ink;
    cairo_text_extents(cr, text.c_str(), &ink);
    cairo_restore(cr);
    return ink.width;
}

void strokeArc(cairo_t* cr, double cx, double cy, double radius, double from, double to,
               double width, Rgb color) {
    cairo_new_path(cr);
    // cairo_arc adds full turns to an end angle below the start, so turning backwards needs the
    // negative call.
    if (to >= from) {
        cairo_arc(cr, cx, cy, radius, from, to);
    } else {
        cairo_arc_negative(cr, cx, cy, radius, from, to);
    }
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, color);
    cairo_stroke(cr);
}

void strokeLine(cairo_t* cr, std::initializer_list<double> xy, double width, Rgb color,
                double alpha) {
    cairo_save(cr);
    cairo_new_path(cr);
    const double* p = xy.begin();
    cairo_move_to(cr, p[0], p[1]);
    // Takes x, y pairs; the first pair, read above, must be present, and an odd value at the end
    // is ignored.
    for (size_t i = 2; i + 1 < xy.size(); i += 2) {
        cairo_line_to(cr, p[i], p[i + 1]);
    }
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, color, alpha);
    cairo_stroke(cr);
    cairo_restore(cr);
}
