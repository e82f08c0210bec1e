#include "FontBook.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

const cairo_user_data_key_t kFaceKey{};

void doneFace(void* face) {
    FT_Done_Face(static_cast<FT_Face>(face));
}

} // namespace

FontBook::FontBook() {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) == 0) {
        library_ = library;
    }
}

FontBook::~FontBook() {
    for (cairo_font_face_t* face : faces_) {
        cairo_font_face_destroy(face);
    }
    // cairo keeps its own cache of scaled fonts; empty it before the faces'
    // library goes away.
    cairo_debug_reset_static_data();
    if (library_ != nullptr) {
        FT_Done_FreeType(static_cast<FT_Library>(library_));
    }
}

cairo_font_face_t* FontBook::loadFace(const std::string& path, std::string& error) {
    if (library_ == nullptr) {
        error = "FreeType did not start";
        return nullptr;
    }
    FT_Face ftFace = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &ftFace) != 0) {
        error = "cannot load font " + path;
        return nullptr;
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    // The FreeType face must outlive every cairo use of it, so cairo frees it.
    if (cairo_font_face_set_user_data(face, &kFaceKey, ftFace, doneFace) != CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(face);
        FT_Done_Face(ftFace);
        error = "cannot use font " + path;
        return nullptr;
    }
    faces_.push_back(face);
    return face;
}
