/*
 * Measures with a font opened at a whole pixel size and scales the result back to the requested
 * size. Both methods hand over to the headless metric when the font cannot be opened.
 */
#include "engine/sdl/SdlTextMeasurer.h"

#include "engine/sdl/SdlFontCache.h"

#include <SDL_ttf.h>

#include <string>

float SdlTextMeasurer::measureWidth(std::string_view fontPath, float fontSize,
                                    std::string_view text) const {
    int pixelSize = SdlFontCache::clampPixelSize(fontSize);
    TTF_Font* font = fonts.getFont(fontPath, pixelSize);
    if (!font) {
        return fallback.measureWidth(fontPath, fontSize, text);
    }
    if (text.empty()) {
        return 0;
    }
    int width = 0;
    int height = 0;
    // A string_view need not end in a zero byte, which SDL_ttf needs.
    std::string terminated(text);
    if (TTF_SizeUTF8(font, terminated.c_str(), &width, &height) != 0) {
        return fallback.measureWidth(fontPath, fontSize, text);
    }
    // The font is opened at a whole size; scale to the asked one.
    return static_cast<float>(width) * fontSize / static_cast<float>(pixelSize);
}

float SdlTextMeasurer::getLineHeight(std::string_view fontPath, float fontSize) const {
    int pixelSize = SdlFontCache::clampPixelSize(fontSize);
    TTF_Font* font = fonts.getFont(fontPath, pixelSize);
    if (!font) {
        return fallback.getLineHeight(fontPath, fontSize);
    }
    // Scaled as widths are: a line skip of 26 from a font opened at 13 pixels, asked for at 12.5,
    // gives 25.
    return static_cast<float>(TTF_FontLineSkip(font)) * fontSize / static_cast<float>(pixelSize);
}
