/*
 * Paints the creature in one of two poses, in fixed box coordinates that the caller scales to
 * size. The pose first sets the body's centre, radii and foot lift; the face, belly and arm are
 * then placed from that centre, so they move along with the squash. Parts are painted from back to
 * front, and this order is what hides the tops of the feet and the roots of the tufts behind the
 * body.
 */
#include "Creature.h"

#include "Palette.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr Rgb kBody = kGreen;
constexpr Rgb kMouth = rgb(120, 34, 48);

// Traces a unit circle under a scaled transformation. Cairo fixes path points as they are added,
// so the ellipse survives the restore, and a later stroke keeps an even width. Both radii must be
// nonzero, since cairo rejects a scale of zero. The new sub-path keeps a line from being drawn
// from an earlier point.
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

} // namespace

void drawCreature(cairo_t* cr, bool mouthOpen) {
    // The chomp squashes the body a little, and the feet take turns.
    const double cx = 88;
    // Centre and height change together so that the body's bottom stays put: 104 + 68 and 108 + 64
    // both give 172. Only the top drops, from 36 to 44, while the body widens by 3 on each side.
    const double cy = mouthOpen ? 104 : 108;
    const double rx = mouthOpen ? 72 : 75;
    const double ry = mouthOpen ? 68 : 64;
    const double footLift = mouthOpen ? 4 : -4;

    auto body = [=](cairo_t* c) { ellipsePath(c, cx, cy, rx, ry); };
    // The shadow is a flat ellipse on the ground at a fixed height, so it doesn't move with the
    // pose.
    paintShadow(
        cr, [=](cairo_t* c) { ellipsePath(c, cx, 182, 62, 7); }, 0, 0, 6, 0.3);

    // Feet, behind the body.
    for (int i = 0; i < 2; ++i) {
        const double fx = i == 0 ? 58 : 118;
        // y grows downward: with the mouth open the left foot is at 174 and the right at 166, and
        // the chomp swaps them.
        const double fy = 170 + (i == 0 ? footLift : -footLift);
        ellipsePath(cr, fx, fy, 20, 12);
        setColor(cr, darker(kBody, 0.28));
        cairo_fill(cr);
    }
    // Three tufts on top.
    for (int i = 0; i < 3; ++i) {
        // Places the tufts at 70, 86 and 102, the middle one 6 higher. Their lower parts reach
        // into the body, which is painted over them.
        const double tx = cx - 18 + i * 16;
        ellipsePath(cr, tx, cy - ry + 4 - (i == 1 ? 6 : 0), 9, 14);
        setColor(cr, darker(kBody, 0.12));
        cairo_fill(cr);
    }

    // The light's inner circle is shifted up and to the left. The outer one is 5% larger than the
    // wider radius, so the body's edge stays within the gradient.
    cairo_pattern_t* shade =
        cairo_pattern_create_radial(cx - 25, cy - 35, 10, cx, cy, std::max(rx, ry) * 1.05);
    const Rgb hi = lighter(kBody, 0.25);
    const Rgb lo = darker(kBody, 0.14);
    cairo_pattern_add_color_stop_rgb(shade, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(shade, 0.7, kBody.r, kBody.g, kBody.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, lo.r, lo.g, lo.b);
    body(cr);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    // Drops only this function's reference; the context keeps its own for as long as the pattern
    // is its source.
    cairo_pattern_destroy(shade);

    // Belly.
    ellipsePath(cr, cx - 8, cy + 26, 44, 32);
    setColor(cr, lighter(kBody, 0.42));
    cairo_fill(cr);

    // Arms: up while the mouth opens, down on the chomp.
    const double armY = mouthOpen ? cy - 6 : cy + 18;
    // The arm is built around its own middle so that it turns in place, 6 units inside the body's
    // left edge. The restore leaves the finished path where it is.
    cairo_save(cr);
    cairo_translate(cr, cx - rx + 6, armY);
    cairo_rotate(cr, mouthOpen ? -0.7 : 0.5);
    ellipsePath(cr, 0, 0, 16, 9);
    cairo_restore(cr);
    setColor(cr, darker(kBody, 0.1));
    cairo_fill(cr);

    // Eyes, looking ahead to the right.
    for (int i = 0; i < 2; ++i) {
        // The right eye is larger. Shifting the pupil by 0.35 of the eye's radius gives the
        // forward look and still keeps it inside the white.
        const double ex = i == 0 ? 86 : 126;
        const double ey = cy - 34 + (i == 0 ? 2 : 0);
        const double er = i == 0 ? 15 : 18;
        ellipsePath(cr, ex, ey, er, er * 1.1);
        setColor(cr, kWhite);
        cairo_fill(cr);
        ellipsePath(cr, ex + er * 0.35, ey + 2, er * 0.52, er * 0.6);
        setColor(cr, kInk);
        cairo_fill(cr);
        ellipsePath(cr, ex + er * 0.5, ey - er * 0.2, er * 0.18, er * 0.18);
        setColor(cr, kWhite);
        cairo_fill(cr);
    }

    // Cheek.
    ellipsePath(cr, 92, cy + 4, 11, 7);
    setColor(cr, rgb(255, 140, 150), 0.45);
    cairo_fill(cr);

    if (mouthOpen) {
        // A wide open mouth at the front, with teeth and a tongue.
        auto mouth = [=](cairo_t* c) {
            cairo_new_path(c);
            cairo_move_to(c, 112, cy - 2);
            cairo_curve_to(c, 130, cy - 12, 152, cy - 14, 166, cy - 10);
            cairo_curve_to(c, 168, cy + 26, 150, cy + 46, 128, cy + 42);
            cairo_curve_to(c, 114, cy + 38, 108, cy + 16, 112, cy - 2);
            cairo_close_path(c);
        };
        mouth(cr);
        setColor(cr, kMouth);
        cairo_fill(cr);
        // The fill used up the path, so the mouth is traced again as a clip. It trims the tongue,
        // which reaches down to cy + 54, and the teeth, which start above the lip. The restore
        // ends the clip.
        cairo_save(cr);
        mouth(cr);
        cairo_clip(cr);
        ellipsePath(cr, 138, cy + 40, 24, 14);
        setColor(cr, rgb(240, 112, 124));
        cairo_fill(cr);
        for (int i = 0; i < 2; ++i) {
            roundedRectPath(cr, 124 + i * 17, cy - 16, 13, 16, 4);
            setColor(cr, kWhite);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    } else {
        // Chomping: mouth shut on a tile, cheek full, crumbs of it flying.
        ellipsePath(cr, 138, cy + 16, 18, 13);
        setColor(cr, lighter(kBody, 0.18));
        cairo_fill(cr);
        cairo_new_path(cr);
        cairo_move_to(cr, 108, cy + 8);
        cairo_curve_to(cr, 122, cy + 26, 148, cy + 26, 163, cy + 2);
        cairo_set_line_width(cr, 6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        setColor(cr, kInk);
        cairo_stroke(cr);
        const struct {
            double x, y, angle;
            Rgb color;
        } crumbs[] = {{171, cy - 14, 0.4, kOwnSky},
                      {177, cy + 8, -0.3, kOppOrange},
                      {168, cy + 28, 0.8, kOwnBlue}};
        // Each crumb is a square around the origin, so it spins about its own middle. The
        // rightmost, at 177, ends just inside the 183 wide box.
        for (const auto& crumb : crumbs) {
            cairo_save(cr);
            cairo_translate(cr, crumb.x, crumb.y);
            cairo_rotate(cr, crumb.angle);
            roundedRectPath(cr, -5, -5, 10, 10, 3);
            cairo_restore(cr);
            setColor(cr, crumb.color);
            cairo_fill(cr);
        }
    }
}
