// The board's tiles: one letter on a raised block, in the colour of the
// tile's state, normal and pressed; and the small squares of the list's board
// previews in the same colours.

#include "ArtCatalog.h"
#include "Palette.h"
#include "TileBlock.h"

namespace {

// The block fills less than the 148 x 171 picture so that neighbouring tiles,
// which stand a cell (144 units) apart, keep a gap between them.
constexpr double kFaceWidth = 128;
constexpr double kFaceHeight = 122;
constexpr double kDepth = 12;
constexpr double kRadius = 24;
constexpr double kLetterSize = 80;
constexpr double kLetterWeight = 5; // the display face alone is too light at phone size

// Places the block in the middle of the canvas, counting its depth as part of its height, then
// centres the letter on the face that drawTileBlock returns. The pressed state goes to
// drawTileBlock alone; the letter follows because it takes its position from that face.
void drawLetterTile(cairo_t* cr, const FrameCanvas& canvas, const TileStyle& style, bool pressed) {
    const double x = (canvas.width - kFaceWidth) / 2;
    const double y = (canvas.height - kFaceHeight - kDepth) / 2;
    const FaceRect face =
        drawTileBlock(cr, x, y, kFaceWidth, kFaceHeight, kDepth, kRadius, style, pressed);
    // At a width of 148 the scale is 1, giving a letter of size 80 with a stroke of 5.
    const double scale = canvas.width / 148.0;
    const double size = kLetterSize * scale;
    const double cy = face.centerY() + 1;
    const double weight = kLetterWeight * scale;
    // The dark copy goes first and 3 units lower, so the letter drawn next covers all but its
    // lower rim.
    drawCenteredText(cr, canvas.display, size, canvas.letter, face.centerX(), cy + 3 * scale,
                     darker(style.edge, 0.15), 0.4, weight);
    drawCenteredText(cr, canvas.display, size, canvas.letter, face.centerX(), cy, style.ink, 1.0,
                     weight);
}

// Style and state are template arguments so that each combination becomes a plain function taking
// just a context and a canvas, the form the catalog entries hold. Style() runs when the picture is
// drawn, not when the catalog is filled.
template <TileStyle (*Style)(), bool Pressed>
void drawTile(cairo_t* cr, const FrameCanvas& canvas) {
    drawLetterTile(cr, canvas, Style(), Pressed);
}

// Unlike the letter tiles, the square takes its size from the canvas: a canvas 30 high gives a
// face of 24 and a depth of 3, leaving 3 for the margins, 1 of it above.
template <TileStyle (*Style)()> void drawPreviewSquare(cairo_t* cr, const FrameCanvas& canvas) {
    const double depth = 3;
    drawTileBlock(cr, 1.5, 1, canvas.width - 3, canvas.height - depth - 3, depth, 7, Style(),
                  false);
}

} // namespace

// Appends to whatever the catalog already holds. Each tile colour needs four entries, normal and
// pressed, each with and without the letter slot; the entries without a slot use the same
// painters.
void addLetterArt(std::vector<ArtEntry>& catalog) {
    catalog.insert(catalog.end(), {
                                      {"gray_n_%s.png", drawTile<neutralTileStyle, false>},
                                      {"gray_p_%s.png", drawTile<neutralTileStyle, true>},
                                      {"sky_n_%s.png", drawTile<skyTileStyle, false>},
                                      {"sky_p_%s.png", drawTile<skyTileStyle, true>},
                                      {"blue_n_%s.png", drawTile<blueTileStyle, false>},
                                      {"blue_p_%s.png", drawTile<blueTileStyle, true>},
                                      {"orange_n_%s.png", drawTile<orangeTileStyle, false>},
                                      {"orange_p_%s.png", drawTile<orangeTileStyle, true>},
                                      {"red_n_%s.png", drawTile<redTileStyle, false>},
                                      {"red_p_%s.png", drawTile<redTileStyle, true>},
                                      {"gray_n_.png", drawTile<neutralTileStyle, false>},
                                      {"gray_p_.png", drawTile<neutralTileStyle, true>},
                                      {"sky_n_.png", drawTile<skyTileStyle, false>},
                                      {"sky_p_.png", drawTile<skyTileStyle, true>},
                                      {"blue_n_.png", drawTile<blueTileStyle, false>},
                                      {"blue_p_.png", drawTile<blueTileStyle, true>},
                                      {"orange_n_.png", drawTile<orangeTileStyle, false>},
                                      {"orange_p_.png", drawTile<orangeTileStyle, true>},
                                      {"red_n_.png", drawTile<redTileStyle, false>},
                                      {"red_p_.png", drawTile<redTileStyle, true>},
                                      {"preview_normal.png", drawPreviewSquare<neutralTileStyle>},
                                      {"preview_blue.png", drawPreviewSquare<blueTileStyle>},
                                      {"preview_red.png", drawPreviewSquare<redTileStyle>},
                                  });
}
