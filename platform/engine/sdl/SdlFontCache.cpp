/*
 * Opens SDL2_ttf fonts on first request and keeps them until the cache is destroyed, so callers
 * borrow the pointers and must not close them.
 */
#include "engine/sdl/SdlFontCache.h"

#include "engine/FontAliases.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {
// Debian's fonts-dejavu-core; only used when the resources name no default.
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
} // namespace

SdlFontCache::SdlFontCache() {
    ready = TTF_Init() == 0;
}

// Fonts have to be closed before TTF_Quit shuts the library down. Null entries are remembered
// failures with nothing to close.
SdlFontCache::~SdlFontCache() {
    for (auto& [key, font] : fonts) {
        if (font) {
            TTF_CloseFont(font);
        }
    }
    if (ready) {
        TTF_Quit();
    }
}

int SdlFontCache::clampPixelSize(float size) {
    if (!std::isfinite(size)) {
        return kMinPixelSize;
    }
    return std::clamp(static_cast<int>(std::lround(size)), kMinPixelSize, kMaxPixelSize);
}

std::string SdlFontCache::resolve(std::string_view fontPath) const {
    if (!fontPath.empty()) {
        return std::string(fontPath);
    }
    std::string fallback = FontAliases::getInstance()->resolve("");
    if (fallback.empty() && std::filesystem::exists(kSystemFont)) {
        fallback = kSystemFont;
    }
    return fallback;
}

TTF_Font* SdlFontCache::getFont(std::string_view fontPath, int pixelSize) {
    if (!ready) {
        return nullptr;
    }
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    // The key holds the path as requested, before resolve, so an empty path keeps the font it
    // first resolved to.
    std::pair<std::string, int> key{std::string(fontPath), pixelSize};
    auto found = fonts.find(key);
    if (found != fonts.end()) {
        return found->second;
    }
    std::string file = resolve(fontPath);
    TTF_Font* font = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), pixelSize);
    fonts.emplace(std::move(key), font);
    return font;
}
