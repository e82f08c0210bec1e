/*
 * Locates the generated resources for the asset tests and loads sheets with their textures. The
 * frame list and each sheet are read on first request and kept in function statics, so the tests
 * of one run share them. Loading a sheet reads its index first, because the index names the
 * texture file. If either step fails, the texture stays null and the error text is set, so callers
 * check isLoaded() before they ask for sizes or pixels.
 */
#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>

const std::vector<std::string>& gameSheets() {
    static const std::vector<std::string> sheets = {"glyphmoorsprites", "letter_gray",
                                                    "letter_sky",       "letter_blue",
                                                    "letter_orange",    "letter_red"};
    return sheets;
}

std::filesystem::path resourceDir() {
    const char* fromEnvironment = std::getenv("GLYPHMOOR_RESOURCES");
    // The variable wins whenever it is set, even to an empty text; the built-in path serves only
    // when it is absent.
    return fromEnvironment != nullptr ? fromEnvironment : GLYPHMOOR_RESOURCE_DIR;
}

std::filesystem::path sourceDir() {
    return GLYPHMOOR_SOURCE_DIR;
}

const std::vector<FrameSpec>& listedFrames() {
    // The lambda runs once, so a read failure is reported in the test that makes the first call.
    // Later callers get the same list without a new report.
    static const std::vector<FrameSpec> frames = [] {
        std::vector<FrameSpec> read;
        std::string error;
        if (!readFrameList(GLYPHMOOR_FRAME_LIST, read, error)) {
            ADD_FAILURE() << error;
        }
        return read;
    }();
    return frames;
}

LoadedSheet::LoadedSheet(const std::string& sheetName) {
    const std::filesystem::path plist = resourceDir() / (sheetName + ".plist");
    if (!readSheetPlist(plist.string(), index_, error_)) {
        return;
    }
    const std::filesystem::path png = resourceDir() / index_.textureFileName;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(png.c_str());
    // Cairo reports failure through the status of the surface and not by a null pointer, and an
    // error surface may be destroyed like a good one.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        error_ = "cannot read " + png.string();
        cairo_surface_destroy(surface);
        return;
    }
    texture_ = surface;
}

LoadedSheet::~LoadedSheet() {
    if (texture_ != nullptr) {
        cairo_surface_destroy(texture_);
    }
}

int LoadedSheet::getTextureWidth() const {
    return cairo_image_surface_get_width(texture_);
}

int LoadedSheet::getTextureHeight() const {
    return cairo_image_surface_get_height(texture_);
}

// The sheet must be loaded and the position inside the texture; neither is checked here. Rows are
// reached through the stride, which can be larger than four bytes times the width.
Pixel LoadedSheet::pixelAt(int x, int y) const {
    const unsigned char* data = cairo_image_surface_get_data(texture_);
    const int stride = cairo_image_surface_get_stride(texture_);
    uint32_t argb = 0;
    if (cairo_image_surface_get_format(texture_) == CAIRO_FORMAT_ARGB32) {
        argb = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    } else {
        // Without an alpha channel the top byte carries no defined value, so it is set to fully
        // opaque.
        argb = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) | 0xff000000u;
    }
    Pixel p;
    p.a = static_cast<uint8_t>(argb >> 24);
    // A clear pixel has no colour to recover, and returning here also avoids a division by zero
    // below.
    if (p.a == 0) {
        return p;
    }
    auto straight = [&](int shift) {
        // Undoes the premultiplication, with half of alpha added to round to nearest: a stored 64
        // at alpha 128 gives (64 * 255 + 64) / 128 = 128.
        return static_cast<uint8_t>((((argb >> shift) & 0xff) * 255 + p.a / 2) / p.a);
    };
    p.r = straight(16);
    p.g = straight(8);
    p.b = straight(0);
    return p;
}

std::vector<Pixel> LoadedSheet::framePixels(const SheetFrame& frame) const {
    std::vector<Pixel> pixels;
    pixels.reserve(static_cast<size_t>(frame.width) * frame.height);
    for (int y = frame.y; y < frame.y + frame.height; ++y) {
        for (int x = frame.x; x < frame.x + frame.width; ++x) {
            pixels.push_back(pixelAt(x, y));
        }
    }
    return pixels;
}

const LoadedSheet& sheetNamed(const std::string& sheetName) {
    static std::map<std::string, std::unique_ptr<LoadedSheet>> sheets;
    // The lookup inserts a null entry for a new name, which is then filled. A sheet that failed to
    // load is kept as well, so it is not tried again.
    std::unique_ptr<LoadedSheet>& sheet = sheets[sheetName];
    if (!sheet) {
        sheet = std::make_unique<LoadedSheet>(sheetName);
    }
    return *sheet;
}
