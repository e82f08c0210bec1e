// Draws every frame of the frame list with cairo and packs each sheet into a
// .png texture and its .plist frame index.
//
//   artgen FRAME_LIST DISPLAY_FONT PLAIN_FONT OUTDIR

#include "ArtCatalog.h"
#include "AtomicFile.h"
#include "FontBook.h"
#include "FrameList.h"
#include "SheetIndex.h"
#include "SheetPacker.h"

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

namespace {

constexpr int kPadding = 2;
constexpr int kMaxSheetSide = 4096;

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// `listing` points into the caller's frame list, which must outlive this and must not be resized
// meanwhile.
struct DrawnFrame {
    const FrameSpec* listing = nullptr;
    Surface picture;
};

// Draws one frame on a transparent surface of its listed size. On failure it returns null and puts
// the frame's name and cairo's message in `error`.
Surface drawFrame(const FrameSpec& listing, FrameDrawer draw, const FrameCanvas& canvas,
                  std::string& error) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, listing.width, listing.height));
    cairo_t* cr = cairo_create(surface.get());
    draw(cr, canvas);
    // A cairo context keeps its first error and ignores later drawing, so one check after the
    // drawer has finished covers all its calls. It has to come before the context is destroyed.
    const cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = listing.name + ": " + cairo_status_to_string(status);
        return nullptr;
    }
    return surface;
}

// Packs one sheet, copies its pictures into the texture and records each position in the index,
// then writes the .png and after it the .plist. `widths`, `heights`, `packed` and `frames` all
// share the same index i.
bool writeSheet(const std::string& sheetName, const std::vector<DrawnFrame>& frames,
                const std::filesystem::path& outDir, std::string& error) {
    std::vector<int> widths;
    std::vector<int> heights;
    for (const DrawnFrame& f : frames) {
        widths.push_back(f.listing->width);
        heights.push_back(f.listing->height);
    }
    PackedSheet packed;
    if (!packFrames(widths, heights, kPadding, kMaxSheetSide, packed)) {
        error = sheetName + ": frames do not fit in one texture";
        return false;
    }
    Surface texture(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, packed.width, packed.height));
    cairo_t* cr = cairo_create(texture.get());
    SheetIndex index;
    index.textureFileName = sheetName + ".png";
    index.width = packed.width;
    index.height = packed.height;
    for (size_t i = 0; i < frames.size(); ++i) {
        // The offset puts the picture's top left corner at its packed place. Painting touches
        // nothing outside the picture, so the padding stays transparent.
        cairo_set_source_surface(cr, frames[i].picture.get(), packed.x[i], packed.y[i]);
        cairo_paint(cr);
        SheetFrame entry;
        entry.name = frames[i].listing->name;
        entry.x = packed.x[i];
        entry.y = packed.y[i];
        // Source size equals the rectangle since nothing is trimmed.
        entry.width = entry.sourceWidth = widths[i];
        entry.height = entry.sourceHeight = heights[i];
        index.frames.push_back(std::move(entry));
    }
    cairo_destroy(cr);

    const std::filesystem::path png = outDir / index.textureFileName;
    // The picture goes to a temporary name in the same folder and is then renamed, so a failed
    // write never leaves a half-written texture under the final name.
    const std::filesystem::path tempPng = png.string() + ".tmp";
    std::error_code ec;
    if (cairo_surface_write_to_png(texture.get(), tempPng.c_str()) == CAIRO_STATUS_SUCCESS) {
        std::filesystem::rename(tempPng, png, ec);
    } else {
        // Gives a failed cairo write the same error path as a failed rename.
        ec = std::make_error_code(std::errc::io_error);
    }
    if (ec) {
        error = "cannot write " + png.string();
        return false;
    }
    const std::filesystem::path plist = outDir / (sheetName + ".plist");
    if (!writeFileAtomically(plist, writeSheetPlist(index))) {
        error = "cannot write " + plist.string();
        return false;
    }
    return true;
}

// Returns 2 for wrong usage, 1 for any failure and 0 on success. Every frame is drawn before the
// first sheet is written, so a missing or failing drawing leaves existing sheets as they were.
int run(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: artgen FRAME_LIST DISPLAY_FONT PLAIN_FONT OUTDIR\n";
        return 2;
    }
    std::string error;
    std::vector<FrameSpec> listings;
    if (!readFrameList(argv[1], listings, error)) {
        std::cerr << "artgen: " << error << "\n";
        return 1;
    }
    FontBook fonts;
    FrameCanvas canvas;
    canvas.display = fonts.loadFace(argv[2], error);
    // The second font is loaded only if the first one was, so the single test below covers both
    // and `error` still tells of the one that failed.
    canvas.plain = canvas.display ? fonts.loadFace(argv[3], error) : nullptr;
    if (canvas.plain == nullptr) {
        std::cerr << "artgen: " << error << "\n";
        return 1;
    }
    const std::filesystem::path outDir(argv[4]);
    std::error_code ignored;
    // A folder that cannot be made shows up later as a failed write.
    std::filesystem::create_directories(outDir, ignored);

    // The list and the drawings must agree both ways: a drawing nobody lists
    // is a frame the game lost track of.
    std::map<std::string_view, FrameDrawer> drawers;
    for (const ArtEntry& entry : artCatalog()) {
        // If two entries share a pattern, the later one draws it.
        drawers[entry.pattern] = entry.draw;
        const bool listed =
            std::any_of(listings.begin(), listings.end(),
                        [&](const FrameSpec& listing) { return listing.pattern == entry.pattern; });
        if (!listed) {
            std::cerr << "artgen: " << entry.pattern << " is drawn but not in " << argv[1] << "\n";
            return 1;
        }
    }
    std::map<std::string, std::vector<DrawnFrame>> bySheet;
    for (const FrameSpec& listing : listings) {
        const auto found = drawers.find(listing.pattern);
        if (found == drawers.end()) {
            std::cerr << "artgen: nothing draws frame " << listing.pattern << "\n";
            return 1;
        }
        // One canvas serves all frames: the fonts stay, while size and letter must be set anew
        // before each drawing.
        canvas.width = listing.width;
        canvas.height = listing.height;
        canvas.letter = listing.letter;
        Surface picture = drawFrame(listing, found->second, canvas, error);
        if (!picture) {
            std::cerr << "artgen: " << error << "\n";
            return 1;
        }
        bySheet[listing.sheet].push_back({&listing, std::move(picture)});
    }
    for (const std::string& sheet : sheetNames(listings)) {
        // A failure stops the run, but sheets already written stay on disk.
        if (!writeSheet(sheet, bySheet[sheet], outDir, error)) {
            std::cerr << "artgen: " << error << "\n";
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    return run(argc, argv);
}
