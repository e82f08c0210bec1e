// Cards and fields: the floating message and score panel background, the
// nickname card with its greeting, input field and button, and the wait icon.
// The stretchable ones keep their rounded corners inside the outer third of
// the picture, which the nine-slice sprite keeps unstretched.

#include "ArtCatalog.h"
#include "Palette.h"
#include "TileBlock.h"
#include "TileWord.h"

namespace {

void drawCard(cairo_t* cr, const FrameCanvas& canvas, double margin, double radius) {
    const double w = canvas.width - 2 * margin;
    const double h = canvas.height - 2 * margin;
    const double y = margin - 1.5;
    auto card = [=](cairo_t* c) { roundedRectPath(c, margin, y, w, h, radius); };
    paintShadow(cr, card, 0, 2.5, static_cast<int>(margin) + 1, 0.25);
    // Flat, so that stretching the middle third shows no band.
    card(cr);
    setColor(cr, kCard);
    cairo_fill(cr);
    roundedRectPath(cr, margin + 0.75, y + 0.75, w - 1.5, h - 1.5, radius - 0.75);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, kCardLine);
    cairo_stroke(cr);
}

void drawMessageBubble(cairo_t* cr, const FrameCanvas& canvas) {
    drawCard(cr, canvas, 5, 16);
}

void drawAlertCard(cairo_t* cr, const FrameCanvas& canvas) {
    drawCard(cr, canvas, 6, 26);
}

void drawLoginGreeting(cairo_t* cr, const FrameCanvas& canvas) {
    drawTileWord(cr, canvas, "WELCOME", canvas.height * 0.6, canvas.height * 0.09,
                 canvas.height * 0.04);
}

void drawInputField(cairo_t* cr, const FrameCanvas& canvas) {
    const double m = 4;
    const double w = canvas.width - 2 * m;
    const double h = canvas.height - 2 * m;
    const double r = 22;
    auto field = [=](cairo_t* c) { roundedRectPath(c, m, m, w, h, r); };
    field(cr);
    setColor(cr, rgb(246, 245, 242));
    cairo_fill(cr);
    cairo_save(cr);
    field(cr);
    cairo_clip(cr);
    paintShadow(
        cr,
        [=](cairo_t* c) {
            cairo_rectangle(c, -40, -40, canvas.width + 80, canvas.height + 80);
            roundedRectPath(c, m, m, w, h, r);
            cairo_set_fill_rule(c, CAIRO_FILL_RULE_EVEN_ODD);
        },
        0, 3, 6, 0.18);
    cairo_restore(cr);
    roundedRectPath(cr, m + 1.5, m + 1.5, w - 3, h - 3, r - 1.5);
    cairo_set_line_width(cr, 3);
    setColor(cr, rgb(200, 198, 193));
    cairo_stroke(cr);
}

// The "Ok" button; its caption is drawn over it by the game in black.
void drawSubmitButton(cairo_t* cr, const FrameCanvas& canvas) {
    const double depth = 8;
    const double h = canvas.height - depth - 12;
    drawTileBlock(cr, 6, 4, canvas.width - 12, h, depth, h / 2, skyTileStyle(), false);
}

// Four tiles in the player colours; turned a quarter at a time, the colours
// walk round.
void drawLoading(cairo_t* cr, const FrameCanvas& canvas) {
    const double s = canvas.width / 96.0;
    const double side = 36 * s;
    const double gap = 8 * s;
    const double x0 = (canvas.width - 2 * side - gap) / 2;
    const double y0 = (canvas.height - 2 * side - gap) / 2;
    const Rgb colors[] = {kOwnBlue, kOwnSky, kOppRed, kOppOrange};
    for (int i = 0; i < 4; ++i) {
        const double x = x0 + (i % 2) * (side + gap);
        const double y = y0 + (i / 2) * (side + gap);
        auto tile = [=](cairo_t* c) { roundedRectPath(c, x, y, side, side, 10 * s); };
        paintShadow(cr, tile, 0, 0, 5, 0.18);
        fillGradient(cr, tile, y, lighter(colors[i], 0.12), y + side, colors[i]);
    }
}

} // namespace

void addPanelArt(std::vector<ArtEntry>& catalog) {
    catalog.insert(catalog.end(), {
                                      {"ufo_bg.png", drawMessageBubble},
                                      {"alert_view_bg.png", drawAlertCard},
                                      {"login_bg.png", drawLoginGreeting},
                                      {"input_field.png", drawInputField},
                                      {"submit_btn.png", drawSubmitButton},
                                      {"loading.png", drawLoading},
                                  });
}
