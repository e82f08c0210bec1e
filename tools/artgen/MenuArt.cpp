// Pictures of the list and the menus: the two big row buttons, the turn marks
// of a list row, the play-now button, the search header, the settings header
// and row arrow, and the About logo.

#include "ArtCatalog.h"
#include "Creature.h"
#include "Palette.h"
#include "TileBlock.h"
#include "TileWord.h"

namespace {

// Draws the block shared by both big buttons, laid out for a canvas 192 wide, where s is 1. The
// scale comes from the width alone; the height just decides where the block is centred. Callers
// place their marks on the returned face, not on the canvas, because the depth puts the two
// centres apart.
FaceRect drawBigTile(cairo_t* cr, const FrameCanvas& canvas, const TileStyle& style) {
    const double s = canvas.width / 192.0;
    const double w = 160 * s;
    const double h = 150 * s;
    const double depth = 14 * s;
    return drawTileBlock(cr, (canvas.width - w) / 2, (canvas.height - h - depth) / 2, w, h, depth,
                         34 * s, style, false);
}

void drawCreateMatchButton(cairo_t* cr, const FrameCanvas& canvas) {
    const FaceRect face = drawBigTile(cr, canvas, greenTileStyle());
    const double s = canvas.width / 192.0;
    const double cx = face.centerX();
    const double cy = face.centerY();
    const double arm = 34 * s;
    // The first pass draws the whole plus as a faint dark copy 3.5 units lower, the second draws
    // it in white on top. Finishing one pass before the next keeps the shadow of one bar off the
    // white of the other. With round caps of 11 units, each arm reaches 34 + 11 = 45 units from
    // the centre.
    for (double shift : {3.5 * s, 0.0}) {
        const Rgb c = shift > 0 ? darker(kGreen, 0.3) : kWhite;
        const double a = shift > 0 ? 0.35 : 1.0;
        strokeLine(cr, {cx - arm, cy + shift, cx + arm, cy + shift}, 22 * s, c, a);
        strokeLine(cr, {cx, cy - arm + shift, cx, cy + arm + shift}, 22 * s, c, a);
    }
}

void drawMoreButton(cairo_t* cr, const FrameCanvas& canvas) {
    const FaceRect face = drawBigTile(cr, canvas, orangeTileStyle());
    const double s = canvas.width / 192.0;
    // Dots 26 wide at a pitch of 38 leave 12 units between them, so the shadow of one dot cannot
    // fall on the white of the dot before it.
    for (int i = -1; i <= 1; ++i) {
        const double x = face.centerX() + i * 38 * s;
        circlePath(cr, x, face.centerY() + 3.5 * s, 13 * s);
        setColor(cr, darker(kOppOrange, 0.3), 0.35);
        cairo_fill(cr);
        circlePath(cr, x, face.centerY(), 13 * s);
        setColor(cr, kWhite);
        cairo_fill(cr);
    }
}

// Paints the disc behind both turn marks. Its centre lies one pixel above the middle and its
// radius stops 3 short of the sides, which leaves room for the shadow. Both callers work out the
// same centre again for their marks, so a change here must be made there too.
void drawTurnBadge(cairo_t* cr, const FrameCanvas& canvas, Rgb color) {
    const double cx = canvas.width / 2.0;
    const double cy = canvas.height / 2.0 - 1;
    const double r = canvas.width / 2.0 - 3;
    auto disc = [=](cairo_t* c) { circlePath(c, cx, cy, r); };
    paintShadow(cr, disc, 0, 1.5, 3, 0.25);
    fillGradient(cr, disc, cy - r, lighter(color, 0.15), cy + r, color);
}

// Your move: a play mark.
void drawYourTurn(cairo_t* cr, const FrameCanvas& canvas) {
    drawTurnBadge(cr, canvas, kOwnBlue);
    const double s = canvas.width / 50.0;
    const double cx = canvas.width / 2.0;
    const double cy = canvas.height / 2.0 - 1;
    // The corners lie at -6, -6 and 11 from the centre, an average of about -0.3, so the
    // triangle's weight falls almost on the middle of the disc.
    cairo_move_to(cr, cx - 6 * s, cy - 10 * s);
    cairo_line_to(cr, cx + 11 * s, cy);
    cairo_line_to(cr, cx - 6 * s, cy + 10 * s);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 3 * s);
    setColor(cr, kWhite);
    // Keeping the path lets the stroke run along the same triangle: it rounds the corners and adds
    // 1.5 units on each side.
    cairo_fill_preserve(cr);
    cairo_stroke(cr);
}

// The other player: a person mark (also the head of a recent opponent).
void drawOppTurn(cairo_t* cr, const FrameCanvas& canvas) {
    drawTurnBadge(cr, canvas, kOppRed);
    const double s = canvas.width / 50.0;
    const double cx = canvas.width / 2.0;
    const double cy = canvas.height / 2.0 - 1;
    cairo_save(cr);
    // This is the badge's own circle. At a width of 50 its radius is 22, while the shoulders reach
    // 15 + 10.4 = 25.4 below the centre and would stick out without the clip.
    circlePath(cr, cx, cy, canvas.width / 2.0 - 3);
    cairo_clip(cr);
    circlePath(cr, cx, cy - 5 * s, 7 * s);
    setColor(cr, kWhite);
    cairo_fill(cr);
    // The squeezed scale is needed just while the circle is added. Cairo stores path points
    // already transformed and does not keep the path in the saved state, so the ellipse outlives
    // the restore and is filled afterwards.
    cairo_save(cr);
    cairo_translate(cr, cx, cy + 15 * s);
    cairo_scale(cr, 1.0, 0.8);
    circlePath(cr, 0, 0, 13 * s);
    cairo_restore(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawPlayNow(cairo_t* cr, const FrameCanvas& canvas) {
    const double depth = 10;
    const double w = canvas.width - 16;
    const double h = canvas.height - depth - 16;
    // A corner radius of half the face height makes the ends full half circles.
    const FaceRect face = drawTileBlock(cr, 8, 6, w, h, depth, h / 2, greenTileStyle(), false);
    const double size = h * 0.5;
    drawCenteredText(cr, canvas.display, size, "Play Now", face.centerX(), face.centerY() + 3,
                     darker(kGreen, 0.35), 0.4, 2);
    drawCenteredText(cr, canvas.display, size, "Play Now", face.centerX(), face.centerY(), kWhite,
                     1.0, 2);
}

// The frame around the search avatar.
void drawMatchHead(cairo_t* cr, const FrameCanvas& canvas) {
    const double cx = canvas.width / 2.0;
    const double cy = canvas.height / 2.0 - 2;
    const double r = canvas.width / 2.0 - 8;
    auto disc = [=](cairo_t* c) { circlePath(c, cx, cy, r); };
    paintShadow(cr, disc, 0, 4, 10, 0.25);
    fillGradient(cr, disc, cy - r, kCard, cy + r, rgb(244, 243, 240));
    // The ring is 5 wide around r - 7, so it covers r - 9.5 to r - 4.5 and leaves a pale rim of
    // 4.5 outside it.
    circlePath(cr, cx, cy, r - 7);
    cairo_set_line_width(cr, 5);
    setColor(cr, kOwnSky, 0.55);
    cairo_stroke(cr);
}

void drawMoreHead(cairo_t* cr, const FrameCanvas& canvas) {
    drawTileWord(cr, canvas, "MORE", canvas.height * 0.74, 6, 0);
}

void drawRowArrow(cairo_t* cr, const FrameCanvas& canvas) {
    const double w = canvas.width;
    const double h = canvas.height;
    const Rgb color = rgb(160, 158, 154);
    strokeLine(cr, {4, h / 2, w - 5, h / 2}, 4, color);
    // The head's tip is one unit beyond the end of the shaft; with caps of 2 the shaft ends at w -
    // 3, inside the tip's w - 2.
    strokeLine(cr, {w - 14, 3, w - 4, h / 2, w - 14, h - 3}, 4, color);
}

// Laid out on 300 units across. The card spans 8 to 288 from top to bottom, the same limits as its
// gradient, so the two must change together. The blur of the shadow stays at 14 whatever the
// width.
void drawAboutLogo(cairo_t* cr, const FrameCanvas& canvas) {
    const double s = canvas.width / 300.0;
    auto card = [=](cairo_t* c) { roundedRectPath(c, 10 * s, 8 * s, 280 * s, 280 * s, 60 * s); };
    paintShadow(cr, card, 0, 5 * s, 14, 0.25);
    fillGradient(cr, card, 8 * s, kCard, 288 * s, rgb(243, 242, 239));

    // The creature about to eat a tile.
    const FaceRect tile =
        drawTileBlock(cr, 184 * s, 92 * s, 72 * s, 70 * s, 9 * s, 17 * s, blueTileStyle(), false);
    drawCenteredText(cr, canvas.display, 46 * s, "G", tile.centerX(), tile.centerY() + 1, kWhite,
                     1.0, 3 * s);
    // The creature is drawn after the tile and so lies over it wherever they meet. Its shift and
    // scale are undone before the name is drawn, since the name is placed in canvas units.
    cairo_save(cr);
    cairo_translate(cr, 26 * s, 36 * s);
    cairo_scale(cr, 0.86 * s, 0.86 * s);
    drawCreature(cr, true);
    cairo_restore(cr);

    const double size = 44 * s;
    drawCenteredText(cr, canvas.display, size, "Glyphmoor", 150 * s, 238 * s, kInk, 1.0, 1.5 * s);
}

} // namespace

void addMenuArt(std::vector<ArtEntry>& catalog) {
    catalog.insert(catalog.end(), {
                                      {"create_match_btn.png", drawCreateMatchButton},
                                      {"more_btn.png", drawMoreButton},
                                      {"preview_your_turn.png", drawYourTurn},
                                      {"preview_opp_turn.png", drawOppTurn},
                                      {"play_now.png", drawPlayNow},
                                      {"match_head_bg.png", drawMatchHead},
                                      {"more_head.png", drawMoreHead},
                                      {"more_sub_btn.png", drawRowArrow},
                                      {"aboutlogo.png", drawAboutLogo},
                                  });
}
