#pragma once

// TrueType faces for cairo, loaded from font files by path so that the
// pictures use exactly the files shipped with the game, whatever the machine's
// font configuration says. The book empties cairo's font caches when it goes,
// so every cairo context and surface must be destroyed before it.

#include <cairo.h>

#include <string>
#include <vector>

class FontBook {
public:
    FontBook();
    ~FontBook();
    FontBook(const FontBook&) = delete;
    FontBook& operator=(const FontBook&) = delete;

    // Loads a face; returns null (and says why in `error`) when the file is
    // missing or not a font. The book keeps the face until it is destroyed.
    cairo_font_face_t* loadFace(const std::string& path, std::string& error);

private:
    void* library_ = nullptr; // FT_Library, kept out of this header
    std::vector<cairo_font_face_t*> faces_;
};
