#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

class SdlFontCache;
struct SDL_Renderer;
struct SDL_Texture;

// One line of text rendered in white, to be tinted when drawn.
struct SdlTextImage {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
};

// Rendered lines of text by (font, pixel size, text), least recently used
// dropped first. Colour and opacity are applied when the line is drawn, so
// a label that fades or changes colour reuses its texture.
class SdlTextCache {
public:
    static constexpr size_t kDefaultCapacity = 512;

    SdlTextCache(SDL_Renderer* renderer, SdlFontCache& fonts, size_t capacity = kDefaultCapacity);
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    // Null for empty text or a font that cannot be opened. Valid until the
    // next call.
    const SdlTextImage* getImage(std::string_view fontPath, int pixelSize, std::string_view text);

    size_t getSize() const { return entries.size(); }
    size_t getRenderCount() const { return renderCount; }
    void clear();

private:
    struct Entry {
        std::string key;
        SdlTextImage image;
    };
    void evictOverCapacity();

    SDL_Renderer* renderer;
    SdlFontCache& fonts;
    size_t capacity;
    size_t renderCount = 0;
    // Reused by every lookup, so a line already cached costs no allocation.
    std::string lookupKey;
    // Most recently used first.
    std::list<Entry> entries;
    std::unordered_map<std::string_view, std::list<Entry>::iterator> index;
};
