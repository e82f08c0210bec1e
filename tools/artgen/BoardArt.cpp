// The board screen's chrome: the players' icons, the turn arrows and the
// round buttons in the top corners.

#include "ArtCatalog.h"
#include "Critter.h"
#include "Palette.h"
#include "TileBlock.h"

namespace {

// A round raised button; returns the centre of its face.
void drawRoundButton(cairo_t* cr, const FrameCanvas& canvas, const TileStyle& style, double& cx,
                     double& cy) {
    // The face sits half the depth above the middle and the side half below, which centres the
    // whole button. On a 100 by 100 canvas r is 40 and cy is 47.5, so the face starts at 7.5 and
    // the side, centred on 52.5, ends at 92.5. The depth stays 5 at any canvas size.
    const double depth = 5;
    const double r = canvas.width * 0.4;
    cx = canvas.width / 2.0;
    cy = canvas.height / 2.0 - depth / 2;
    const double x = cx;
    const double y = cy;
    auto side = [=](cairo_t* c) { circlePath(c, x, y + depth, r); };
    auto face = [=](cairo_t* c) { circlePath(c, x, y, r); };
    paintShadow(cr, side, 0, 3, 7, 0.25);
    // The side goes down first; the face then covers all of it but a crescent along the bottom.
    side(cr);
    setColor(cr, style.edge);
    cairo_fill(cr);
    fillGradient(cr, face, y - r, lighter(style.face, 0.1), y + r, style.face);
}

// Shared by the back, clear and option buttons; the submit button takes the green tile style
// instead.
TileStyle whiteButton() {
    return {kCard, kNeutralEdge, kInkSoft};
}

void drawBackButton(cairo_t* cr, const FrameCanvas& canvas) {
    double cx, cy;
    drawRoundButton(cr, canvas, whiteButton(), cx, cy);
    // Glyph measures are given for a canvas 100 wide and scaled by s.
    const double s = canvas.width / 100.0;
    // The list holds x, y pairs: three points that form a chevron with its tip 10 units left of
    // the centre.
    strokeLine(cr, {cx + 5 * s, cy - 15 * s, cx - 10 * s, cy, cx + 5 * s, cy + 15 * s}, 9 * s,
               kInkSoft);
}

void drawClearButton(cairo_t* cr, const FrameCanvas& canvas) {
    double cx, cy;
    drawRoundButton(cr, canvas, whiteButton(), cx, cy);
    const double d = 12 * canvas.width / 100.0;
    const double w = 9 * canvas.width / 100.0;
    strokeLine(cr, {cx - d, cy - d, cx + d, cy + d}, w, kOppRed);
    strokeLine(cr, {cx + d, cy - d, cx - d, cy + d}, w, kOppRed);
}

void drawOptionButton(cairo_t* cr, const FrameCanvas& canvas) {
    double cx, cy;
    drawRoundButton(cr, canvas, whiteButton(), cx, cy);
    const double s = canvas.width / 100.0;
    for (double dy : {-11.0, 0.0, 11.0}) {
        const double y = cy + dy * s;
        // The first stroke is a tenth of a unit long but 7 wide, so its look comes from its line
        // ends: a bullet before the longer bar.
        strokeLine(cr, {cx - 15 * s, y, cx - 14.9 * s, y}, 7 * s, kOwnBlue);
        strokeLine(cr, {cx - 5 * s, y, cx + 16 * s, y}, 7 * s, kInkSoft);
    }
}

void drawSubmitButton(cairo_t* cr, const FrameCanvas& canvas) {
    double cx, cy;
    drawRoundButton(cr, canvas, greenTileStyle(), cx, cy);
    const double s = canvas.width / 100.0;
    // A darker copy of the tick lies two units lower, so it has to be drawn before the white one.
    strokeLine(cr, {cx - 15 * s, cy + 1 * s, cx - 4 * s, cy + 12 * s, cx + 16 * s, cy - 11 * s},
               10 * s, darker(kGreen, 0.3), 0.35);
    strokeLine(cr, {cx - 15 * s, cy - 1 * s, cx - 4 * s, cy + 10 * s, cx + 16 * s, cy - 13 * s},
               10 * s, kWhite);
}

// Leaves the canvas untouched, yet gives the catalog entry a function to call in place of
// ArtEntry's null default.
void drawTransparent(cairo_t*, const FrameCanvas&) {}

// A player's badge: awake and ringed in the player's colour while it is their
// turn, grey and dozing while they wait.
void drawPlayerIcon(cairo_t* cr, const FrameCanvas& canvas, CritterLook look, Rgb ring,
                    bool active) {
    const double cx = canvas.width / 2.0;
    const double cy = canvas.height / 2.0 - 1;
    const double r = canvas.width / 2.0 - 5;
    auto badge = [=](cairo_t* c) { circlePath(c, cx, cy, r); };
    paintShadow(cr, badge, 0, 3, 6, 0.25);
    badge(cr);
    setColor(cr, active ? kCard : rgb(236, 235, 232));
    cairo_fill(cr);
    // The stroke is 6 wide and centred 3 inside the edge, so the ring runs from r - 6 to r and
    // ends flush with the badge.
    circlePath(cr, cx, cy, r - 3);
    cairo_set_line_width(cr, 6);
    setColor(cr, active ? ring : rgb(200, 198, 194));
    cairo_stroke(cr);
    // The look is passed by value, so these changes stay in this call. Ears are left alone, which
    // keeps the two waiting players apart by shape as well as by tint.
    if (!active) {
        look.body = mix(look.body, rgb(190, 190, 190), 0.6);
        look.eyes = CritterEyes::Sleepy;
        look.mouth = CritterMouth::Small;
        look.cheeks = false;
    }
    // Lowered by a tenth of the badge radius, the head reaches 0.56 r above the badge's centre and
    // 0.76 r below it, which leaves room for ears.
    drawCritter(cr, cx, cy + r * 0.1, r * 0.66, look);
}

// The list stops before the cheeks, which keep their default of true until drawPlayerIcon clears
// them for a waiting player.
CritterLook ownLook() {
    return {kOwnBlue, CritterEyes::Round, CritterMouth::Smile, false, false};
}
CritterLook oppLook() {
    return {kOppRed, CritterEyes::Wide, CritterMouth::Grin, true, false};
}

void drawOwnIconActive(cairo_t* cr, const FrameCanvas& c) {
    drawPlayerIcon(cr, c, ownLook(), kOwnBlue, true);
}
void drawOwnIconWaiting(cairo_t* cr, const FrameCanvas& c) {
    drawPlayerIcon(cr, c, ownLook(), kOwnBlue, false);
}
void drawOppIconActive(cairo_t* cr, const FrameCanvas& c) {
    drawPlayerIcon(cr, c, oppLook(), kOppRed, true);
}
void drawOppIconWaiting(cairo_t* cr, const FrameCanvas& c) {
    drawPlayerIcon(cr, c, oppLook(), kOppRed, false);
}

// An upward arrow, pointing at the icon of the player to move.
void drawArrow(cairo_t* cr, const FrameCanvas& canvas, Rgb color) {
    // The outline is laid out for a canvas 62 wide, and the width alone sets the scale.
    const double s = canvas.width / 62.0;
    auto shape = [=](cairo_t* c) {
        cairo_new_path(c);
        cairo_move_to(c, 31 * s, 12 * s);
        cairo_line_to(c, 51 * s, 38 * s);
        cairo_line_to(c, 39 * s, 38 * s);
        cairo_line_to(c, 39 * s, 50 * s);
        cairo_line_to(c, 23 * s, 50 * s);
        cairo_line_to(c, 23 * s, 38 * s);
        cairo_line_to(c, 11 * s, 38 * s);
        cairo_close_path(c);
    };
    // Filling and then stroking in the same colour rounds the corners and grows the shape by 4
    // units all round: 11 to 51 across becomes 7 to 55. The fill has to preserve the path or the
    // stroke would have nothing to draw.
    auto rounded = [&](cairo_t* c, Rgb fill, double alpha) {
        shape(c);
        cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_width(c, 8 * s);
        setColor(c, fill, alpha);
        cairo_fill_preserve(c);
        cairo_stroke(c);
    };
    // The shadow needs the widened outline too. The stroke preserves the path, so the callback
    // leaves the shape behind as the other shadow callbacks do.
    paintShadow(
        cr,
        [&](cairo_t* c) {
            shape(c);
            cairo_set_line_width(c, 8 * s);
            cairo_set_line_join(c, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(c);
        },
        0, 2.5, 4, 0.25);
    rounded(cr, color, 1.0);
    // A light top edge.
    cairo_save(cr);
    // cairo_clip uses up the path, so the highlight starts a new one, about 3 units inside the
    // right slope of the head. The restore lifts the clip again.
    shape(cr);
    cairo_clip(cr);
    cairo_move_to(cr, 31 * s, 17 * s);
    cairo_line_to(cr, 44 * s, 34 * s);
    cairo_set_line_width(cr, 3 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, kWhite, 0.35);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawArrowNeutral(cairo_t* cr, const FrameCanvas& c) {
    drawArrow(cr, c, rgb(170, 168, 164));
}
void drawArrowBlue(cairo_t* cr, const FrameCanvas& c) {
    drawArrow(cr, c, kOwnBlue);
}
void drawArrowRed(cairo_t* cr, const FrameCanvas& c) {
    drawArrow(cr, c, kOppRed);
}

} // namespace

// In the icon names 0 is the player whose turn it is and 1 the one who waits.
void addBoardArt(std::vector<ArtEntry>& catalog) {
    catalog.insert(catalog.end(), {
                                      {"own_icon_0.png", drawOwnIconActive},
                                      {"own_icon_1.png", drawOwnIconWaiting},
                                      {"opp_icon_0.png", drawOppIconActive},
                                      {"opp_icon_1.png", drawOppIconWaiting},
                                      {"arrow.png", drawArrowNeutral},
                                      {"arrow_blue.png", drawArrowBlue},
                                      {"arrow_red.png", drawArrowRed},
                                      {"back_btn.png", drawBackButton},
                                      {"clear_btn.png", drawClearButton},
                                      {"option_list.png", drawOptionButton},
                                      {"submit_match_btn.png", drawSubmitButton},
                                      {"transparent.png", drawTransparent},
                                  });
}
