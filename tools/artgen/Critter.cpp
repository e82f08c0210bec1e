/*
 * Draws a round face from a look, a centre and a radius. Nearly every measure is a fraction of the
 * radius, so one look works at any size. The head is built from back to front, with shadow,
 * antenna and ears before the skull that covers their roots, then muzzle, eyes, cheeks and mouth
 * on top. The helpers pick the eye and mouth shapes by enum value, the eye helper running once for
 * each side.
 */
#include "Critter.h"

#include "Palette.h"

#include <cmath>

namespace {

// Here r is the eye's own radius, not the head's. The side matters only for a wink: the right eye
// as seen by the viewer calls back once as Happy, and the left one breaks out to the round eye
// below.
void drawEye(cairo_t* cr, double x, double y, double r, CritterEyes eyes, bool left) {
    const Rgb ink = kInk;
    switch (eyes) {
    case CritterEyes::Happy:
        strokeArc(cr, x, y + r * 0.35, r * 0.85, M_PI * 1.15, M_PI * 1.85, r * 0.5, ink);
        return;
    case CritterEyes::Sleepy:
        strokeArc(cr, x, y - r * 0.2, r * 0.8, M_PI * 0.85, M_PI * 0.15, r * 0.42, ink);
        return;
    case CritterEyes::Wink:
        if (!left) {
            drawEye(cr, x, y, r, CritterEyes::Happy, left);
            return;
        }
        break;
    case CritterEyes::Wide:
        // The pupil's offset and radius add up to about 0.88 r, so it stays inside the white of
        // 1.25 r.
        circlePath(cr, x, y, r * 1.25);
        setColor(cr, kWhite);
        cairo_fill(cr);
        circlePath(cr, x + r * 0.15, y + r * 0.1, r * 0.7);
        setColor(cr, ink);
        cairo_fill(cr);
        circlePath(cr, x + r * 0.38, y - r * 0.2, r * 0.25);
        setColor(cr, kWhite);
        cairo_fill(cr);
        return;
    default:
        break;
    }
    // Round: a dark eye with a bright glint.
    cairo_save(cr);
    // Makes the eye an upright oval, 0.9 r by 1.1 r; the restore comes before the glint so that
    // the glint stays round.
    cairo_translate(cr, x, y);
    cairo_scale(cr, 0.9, 1.1);
    circlePath(cr, 0, 0, r);
    cairo_restore(cr);
    setColor(cr, ink);
    cairo_fill(cr);
    circlePath(cr, x + r * 0.3, y - r * 0.38, r * 0.34);
    setColor(cr, kWhite);
    cairo_fill(cr);
}

// Unlike drawEye, this takes the head's radius. Each listed shape returns by itself, and a value
// outside the enum would draw nothing.
void drawMouth(cairo_t* cr, double cx, double cy, double r, CritterMouth mouth) {
    const Rgb ink = kInk;
    const Rgb inside = rgb(132, 40, 52);
    switch (mouth) {
    case CritterMouth::Smile:
        strokeArc(cr, cx, cy - r * 0.1, r * 0.3, M_PI * 0.85, M_PI * 0.15, r * 0.09, ink);
        return;
    case CritterMouth::Grin: {
        // A wide open smile with a tongue.
        cairo_new_path(cr);
        cairo_move_to(cr, cx - r * 0.36, cy - r * 0.06);
        cairo_curve_to(cr, cx - r * 0.3, cy + r * 0.42, cx + r * 0.3, cy + r * 0.42, cx + r * 0.36,
                       cy - r * 0.06);
        cairo_close_path(cr);
        setColor(cr, inside);
        // The path is preserved because it serves as the clip next. The tongue spans 0.14 r to
        // 0.54 r below cy while the mouth ends at about 0.3 r, so only the tongue's upper part
        // shows.
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip(cr);
        circlePath(cr, cx, cy + r * 0.34, r * 0.2);
        setColor(cr, rgb(242, 120, 130));
        cairo_fill(cr);
        cairo_restore(cr);
        return;
    }
    case CritterMouth::Open:
        cairo_save(cr);
        cairo_translate(cr, cx, cy + r * 0.06);
        cairo_scale(cr, 0.8, 1.0);
        circlePath(cr, 0, 0, r * 0.16);
        cairo_restore(cr);
        setColor(cr, inside);
        cairo_fill(cr);
        return;
    case CritterMouth::Small:
        strokeArc(cr, cx, cy - r * 0.02, r * 0.14, M_PI * 0.9, M_PI * 0.1, r * 0.08, ink);
        return;
    case CritterMouth::Flat:
        // The right end is 0.04 r higher than the left, which gives the flat mouth a slight slant.
        strokeLine(cr, {cx - r * 0.16, cy + r * 0.08, cx + r * 0.16, cy + r * 0.04}, r * 0.08, ink);
        return;
    }
}

} // namespace

void drawCritter(cairo_t* cr, double cx, double cy, double r, const CritterLook& look) {
    const Rgb body = look.body;
    // This outline, ears included, serves the shadow alone; the antenna is not part of it.
    auto head = [=](cairo_t* c) {
        circlePath(c, cx, cy, r);
        if (look.ears) {
            circlePath(c, cx - r * 0.62, cy - r * 0.72, r * 0.3);
            circlePath(c, cx + r * 0.62, cy - r * 0.72, r * 0.3);
        }
    };
    // The size is a whole number and never falls under 2 for a positive radius: r = 44 gives 6.16,
    // cut to 6, plus 2, so 8.
    paintShadow(cr, head, 0, r * 0.06, static_cast<int>(r * 0.14) + 2, 0.28);
    if (look.antenna) {
        // The stalk starts at 0.9 r, inside the head, which later hides its root. The bobble tops
        // out at 1.42 r, so callers must leave that much room above the centre.
        strokeLine(cr, {cx, cy - r * 0.9, cx + r * 0.1, cy - r * 1.22}, r * 0.1,
                   darker(body, 0.25));
        circlePath(cr, cx + r * 0.1, cy - r * 1.26, r * 0.16);
        setColor(cr, kYellow);
        cairo_fill(cr);
    }
    if (look.ears) {
        // Each ear's centre lies about 0.95 r from the head's, so the head painted next covers a
        // good part of it.
        for (double side : {-1.0, 1.0}) {
            circlePath(cr, cx + side * r * 0.62, cy - r * 0.72, r * 0.3);
            setColor(cr, darker(body, 0.08));
            cairo_fill(cr);
            circlePath(cr, cx + side * r * 0.62, cy - r * 0.72, r * 0.15);
            setColor(cr, lighter(body, 0.45));
            cairo_fill(cr);
        }
    }
    // Head with light from the top left, and a paler muzzle.
    cairo_pattern_t* shade =
        cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.45, r * 0.1, cx, cy, r * 1.05);
    const Rgb hi = lighter(body, 0.22);
    const Rgb lo = darker(body, 0.1);
    cairo_pattern_add_color_stop_rgb(shade, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(shade, 0.75, body.r, body.g, body.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, lo.r, lo.g, lo.b);
    circlePath(cr, cx, cy, r);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);

    cairo_save(cr);
    // Flattened to 0.62 of its height, the muzzle ends about 0.74 r below the centre, well inside
    // the head.
    cairo_translate(cr, cx, cy + r * 0.4);
    cairo_scale(cr, 1.0, 0.62);
    circlePath(cr, 0, 0, r * 0.55);
    cairo_restore(cr);
    setColor(cr, lighter(body, 0.3));
    cairo_fill(cr);

    const double eyeR = r * 0.13;
    const double eyeY = cy - r * 0.12;
    drawEye(cr, cx - r * 0.36, eyeY, eyeR, look.eyes, true);
    drawEye(cr, cx + r * 0.36, eyeY, eyeR, look.eyes, false);
    if (look.cheeks) {
        for (double side : {-1.0, 1.0}) {
            cairo_save(cr);
            cairo_translate(cr, cx + side * r * 0.58, cy + r * 0.2);
            cairo_scale(cr, 1.0, 0.7);
            circlePath(cr, 0, 0, r * 0.14);
            cairo_restore(cr);
            // Partly transparent, so the body colour tints the blush.
            setColor(cr, rgb(255, 140, 150), 0.45);
            cairo_fill(cr);
        }
    }
    // Goes last, over the muzzle, whose centre is only slightly lower.
    drawMouth(cr, cx, cy + r * 0.33, r, look.mouth);
}
