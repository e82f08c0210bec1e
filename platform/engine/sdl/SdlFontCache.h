#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>

typedef struct _TTF_Font TTF_Font;

// Open SDL2_ttf fonts by file and whole pixel size, shared by the text
// measurer and the text renderer. A font that fails to open is remembered
// as missing rather than retried on every label.
class SdlFontCache {
public:
    static constexpr int kMinPixelSize = 1;
    static constexpr int kMaxPixelSize = 512;

    SdlFontCache();
    ~SdlFontCache();
    SdlFontCache(const SdlFontCache&) = delete;
    SdlFontCache& operator=(const SdlFontCache&) = delete;

    // False when SDL2_ttf could not start; every font is then missing.
    bool isReady() const { return ready; }

    // `fontPath` empty is the default font of the alias table, or failing
    // that the system's DejaVu Sans. Sizes outside the limits are clamped.
    // Null when there is no such font.
    TTF_Font* getFont(std::string_view fontPath, int pixelSize);
    size_t getOpenCount() const { return fonts.size(); }

    static int clampPixelSize(float size);

private:
    std::string resolve(std::string_view fontPath) const;

    bool ready = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts;
};
