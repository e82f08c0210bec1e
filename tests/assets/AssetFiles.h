#pragma once

// Where the asset tests find the generated resources and the game's sources,
// and a generated sheet loaded with its texture.

#include "FrameList.h"
#include "SheetIndex.h"

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The sheets the game loads at start: the main sheet and the five tile sheets.
const std::vector<std::string>& gameSheets();

std::filesystem::path resourceDir();
std::filesystem::path sourceDir();

// The frame list the generator draws; fails the current test if unreadable.
const std::vector<FrameSpec>& listedFrames();

struct Pixel {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
};

class LoadedSheet {
public:
    explicit LoadedSheet(const std::string& sheetName);
    ~LoadedSheet();
    LoadedSheet(const LoadedSheet&) = delete;
    LoadedSheet& operator=(const LoadedSheet&) = delete;

    bool isLoaded() const { return texture_ != nullptr; }
    const std::string& getError() const { return error_; }
    const SheetIndex& getIndex() const { return index_; }
    int getTextureWidth() const;
    int getTextureHeight() const;

    // Straight (not premultiplied) colour of a texture pixel.
    Pixel pixelAt(int x, int y) const;
    // The frame's pixels, row by row.
    std::vector<Pixel> framePixels(const SheetFrame& frame) const;

private:
    SheetIndex index_;
    cairo_surface_t* texture_ = nullptr;
    std::string error_;
};

// The sheet that holds a frame, loaded once per test run.
const LoadedSheet& sheetNamed(const std::string& sheetName);
