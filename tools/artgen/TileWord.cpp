/*
 * Works out the width of the whole row, starts at the left edge that centres it, and draws one
 * block and its letter per step, moving right by a tile and a gap.
 */
#include "TileWord.h"

#include "Palette.h"
#include "TileBlock.h"

#include <iterator>

void drawTileWord(cairo_t* cr, const FrameCanvas& canvas, const std::string& word, double face,
                  double gap, double bob) {
    const TileStyle styles[] = {blueTileStyle(),      orangeTileStyle(), skyTileStyle(),
                                redTileStyle(),       greenTileStyle(),  tileStyleFor(kPurple),
                                tileStyleFor(kYellow)};
    const double depth = face * 0.12;
    // Four tiles of 50 with gaps of 6 take 200 + 18 = 218.
    const double total = word.size() * face + (word.size() - 1) * gap;
    double x = (canvas.width - total) / 2;
    for (size_t i = 0; i < word.size(); ++i) {
        const TileStyle& style = styles[i % std::size(styles)];
        const double y = (canvas.height - face - depth) / 2 + (i % 2 == 0 ? -bob : bob);
        const FaceRect f = drawTileBlock(cr, x, y, face, face, depth, face * 0.24, style, false);
        // One byte makes one tile, so the word must use single-byte characters.
        const std::string letter(1, word[i]);
        drawCenteredText(cr, canvas.display, face * 0.62, letter, f.centerX(), f.centerY() + 1,
                         kWhite, 1.0, face * 0.045);
        x += face + gap;
    }
}
