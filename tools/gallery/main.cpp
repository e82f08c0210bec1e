// Draws every frame of the given sprite sheets into one PNG, each sheet under
// its name and each picture of the main sheet over its frame name. It reads
// only the generated sheets, so it shows what the game will load.
//
//   gallery RESOURCE_DIR CAPTION_FONT OUT.png SHEET...

#include "FontBook.h"
#include "Palette.h"
#include "SheetIndex.h"

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int kPageWidth = 2160;
constexpr int kMargin = 30;
constexpr int kGap = 22;
constexpr double kCaptionSize = 15;
constexpr double kTitleSize = 30;
constexpr double kTileScale = 0.5; // the alphabets would not fit at full size

// One picture on the page: (x, y) is its top left corner after scaling. Both pointers are borrowed
// from a LoadedSheet, so the sheets must stay in place until drawing is done.
struct Placed {
    const SheetFrame* frame = nullptr;
    cairo_surface_t* texture = nullptr;
    double x = 0;
    double y = 0;
    double scale = 1;
    bool caption = true;
};

struct Title {
    std::string text;
    double y = 0;
};

// Owns `texture` by hand: nothing frees it on destruction, and run() destroys it at its end.
struct LoadedSheet {
    std::string name;
    SheetIndex index;
    cairo_surface_t* texture = nullptr;
};

// Measures the advance in the same font and size the captions are drawn with. It leaves that font
// set on the context.
double captionWidth(cairo_t* cr, cairo_font_face_t* face, const std::string& text) {
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, kCaptionSize);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    return ext.x_advance;
}

void drawLabel(cairo_t* cr, cairo_font_face_t* face, double size, const std::string& text, double x,
               double baseline, Rgb color) {
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    setColor(cr, color);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text.c_str());
}

// Lays every frame out in rows; returns the page height.
double layOut(cairo_t* measure, cairo_font_face_t* face, const std::vector<LoadedSheet>& sheets,
              std::vector<Placed>& placed, std::vector<Title>& titles) {
    // `y` is the top of the current row and `x` the next free place in it. Nothing is drawn here;
    // positions are only collected, because the page cannot be created before its height is known.
    double y = kMargin;
    for (const LoadedSheet& sheet : sheets) {
        titles.push_back({sheet.name, y + kTitleSize});
        y += kTitleSize + kGap;
        // Alphabet sheets are recognised by name and get half size, tight gaps and no captions.
        const bool tiles = sheet.name.rfind("letter_", 0) == 0;
        const double scale = tiles ? kTileScale : 1.0;
        const double captionHeight = tiles ? 0 : kCaptionSize + 10;
        double x = kMargin;
        double rowHeight = 0;
        for (const SheetFrame& frame : sheet.index.frames) {
            const double w = frame.width * scale;
            const double h = frame.height * scale;
            // A cell is as wide as the wider of picture and caption, so neighbouring captions
            // cannot run into each other. A picture 40 wide with a caption of 100 gets a cell of
            // 100 and sits 30 in from its left.
            const double cell = tiles ? w : std::max(w, captionWidth(measure, face, frame.name));
            // Each half of an alphabet starts a new row.
            const bool letterA = tiles && frame.name.size() > 5 &&
                                 frame.name.compare(frame.name.size() - 6, 6, "_A.png") == 0;
            // The right limit is 2160 - 30 = 2130. Wrapping only when the row already holds
            // something avoids empty rows, and a frame wider than the page still gets placed.
            if ((x + cell > kPageWidth - kMargin || letterA) && x > kMargin) {
                x = kMargin;
                y += rowHeight + kGap;
                rowHeight = 0;
            }
            placed.push_back({&frame, sheet.texture, x + (cell - w) / 2, y, scale, !tiles});
            x += cell + (tiles ? 5 : kGap);
            rowHeight = std::max(rowHeight, h + captionHeight);
        }
        y += rowHeight + 2 * kGap;
    }
    return y + kMargin;
}

// Loads all sheets first, then lays out, then draws. Once loading has begun, failures set `status`
// instead of returning, so that the textures are still released at the end.
int run(int argc, char** argv) {
    if (argc < 5) {
        std::cerr << "usage: gallery RESOURCE_DIR CAPTION_FONT OUT.png SHEET...\n";
        return 2;
    }
    const std::filesystem::path dir(argv[1]);
    std::string error;
    FontBook fonts;
    cairo_font_face_t* face = fonts.loadFace(argv[2], error);
    if (face == nullptr) {
        std::cerr << "gallery: " << error << "\n";
        return 1;
    }
    std::vector<LoadedSheet> sheets;
    int status = 0;
    for (int i = 4; i < argc && status == 0; ++i) {
        LoadedSheet sheet;
        sheet.name = argv[i];
        if (!readSheetPlist((dir / (sheet.name + ".plist")).string(), sheet.index, error)) {
            std::cerr << "gallery: " << error << "\n";
            status = 1;
            // No texture exists yet for this sheet, so it is not added to the list.
            break;
        }
        const std::string png = (dir / sheet.index.textureFileName).string();
        sheet.texture = cairo_image_surface_create_from_png(png.c_str());
        // Cairo reports a failed load through the surface's status, not a null pointer. The sheet
        // is still added below, so this surface is destroyed with the others.
        if (cairo_surface_status(sheet.texture) != CAIRO_STATUS_SUCCESS) {
            std::cerr << "gallery: cannot read " << png << "\n";
            status = 1;
        }
        sheets.push_back(std::move(sheet));
    }
    if (status == 0) {
        // Measuring text needs a context, and the page does not exist yet, so a one-pixel surface
        // stands in.
        cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
        cairo_t* measure = cairo_create(scratch);
        std::vector<Placed> placed;
        std::vector<Title> titles;
        const double height = layOut(measure, face, sheets, placed, titles);
        cairo_destroy(measure);
        cairo_surface_destroy(scratch);

        cairo_surface_t* page =
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kPageWidth, static_cast<int>(height));
        cairo_t* cr = cairo_create(page);
        setColor(cr, kBackground);
        cairo_paint(cr);
        for (const Title& title : titles) {
            drawLabel(cr, face, kTitleSize, title.text, kMargin, title.y, kInk);
        }
        for (const Placed& p : placed) {
            const SheetFrame& f = *p.frame;
            cairo_save(cr);
            // Without this clip the neighbouring frames of the sheet would be painted too.
            cairo_rectangle(cr, p.x, p.y, f.width * p.scale, f.height * p.scale);
            cairo_clip(cr);
            cairo_translate(cr, p.x, p.y);
            cairo_scale(cr, p.scale, p.scale);
            // Set after the scaling, so the offset counts in texture pixels. For a frame at (100,
            // 40) in its sheet, that pixel lands exactly on (p.x, p.y).
            cairo_set_source_surface(cr, p.texture, -f.x, -f.y);
            cairo_paint(cr);
            cairo_restore(cr);
            if (p.caption) {
                // Captioned pictures have scale 1, so the frame's own width and height can be
                // used. The baseline lies 19 below the picture, within the 25 that layOut
                // reserves.
                const double w = captionWidth(cr, face, f.name);
                drawLabel(cr, face, kCaptionSize, f.name, p.x + (f.width - w) / 2,
                          p.y + f.height + kCaptionSize + 4, kInkSoft);
            }
        }
        cairo_destroy(cr);
        if (cairo_surface_write_to_png(page, argv[3]) != CAIRO_STATUS_SUCCESS) {
            std::cerr << "gallery: cannot write " << argv[3] << "\n";
            status = 1;
        }
        cairo_surface_destroy(page);
    }
    // Reached on success and failure alike, after the page that used the textures is finished.
    for (LoadedSheet& sheet : sheets) {
        cairo_surface_destroy(sheet.texture);
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    return run(argc, argv);
}
