#pragma once

// Which function draws which frame. Frames are looked up by the name as the
// frame list gives it ("gray_n_%s.png" for a whole alphabet), so the list and
// the drawings can be checked against each other.

#include <cairo.h>

#include <string>
#include <string_view>
#include <vector>

struct FrameCanvas {
    int width = 0;
    int height = 0;
    std::string letter;                   // filled in for "%s" frames
    cairo_font_face_t* display = nullptr; // the rounded display face
    cairo_font_face_t* plain = nullptr;   // the plain default face
};

using FrameDrawer = void (*)(cairo_t* cr, const FrameCanvas& canvas);

struct ArtEntry {
    std::string_view pattern;
    FrameDrawer draw = nullptr;
};

// Every drawer there is, gathered from the picture families below.
std::vector<ArtEntry> artCatalog();

// The families, each in its own file.
void addLetterArt(std::vector<ArtEntry>& catalog);
void addBoardArt(std::vector<ArtEntry>& catalog);
void addCharacterArt(std::vector<ArtEntry>& catalog);
void addMenuArt(std::vector<ArtEntry>& catalog);
void addPanelArt(std::vector<ArtEntry>& catalog);
