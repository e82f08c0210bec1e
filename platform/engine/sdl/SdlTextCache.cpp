/*
 * Renders each line of text on its first request and keeps the texture in a list ordered by last
 * use, with a hash index pointing into it. A miss renders the line, puts it at the front and
 * evicts from the back. The index keys are views of strings owned by the list entries, so an index
 * entry must go before its list entry.
 */
#include "engine/sdl/SdlTextCache.h"

#include "engine/sdl/SdlFontCache.h"
#include "engine/sdl/SdlSmoothTexture.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

SdlTextCache::SdlTextCache(SDL_Renderer* renderer, SdlFontCache& fonts, size_t capacity)
    : renderer(renderer), fonts(fonts), capacity(std::max<size_t>(1, capacity)) {}

SdlTextCache::~SdlTextCache() {
    clear();
}

void SdlTextCache::clear() {
    index.clear();
    for (Entry& entry : entries) {
        if (entry.image.texture) {
            SDL_DestroyTexture(entry.image.texture);
        }
    }
    entries.clear();
}

const SdlTextImage* SdlTextCache::getImage(std::string_view fontPath, int pixelSize,
                                           std::string_view text) {
    if (text.empty()) {
        return nullptr;
    }
    // The zero bytes keep the parts apart: size 1 with text "23" and size 12 with text "3" would
    // otherwise give the same key.
    lookupKey.clear();
    lookupKey.append(fontPath).push_back('\0');
    lookupKey.append(std::to_string(pixelSize)).push_back('\0');
    lookupKey.append(text);

    auto found = index.find(lookupKey);
    if (found != index.end()) {
        // Splicing relinks the node in place, so the iterator and the key view held by the index
        // stay valid.
        entries.splice(entries.begin(), entries, found->second);
        return found->second->image.texture ? &found->second->image : nullptr;
    }

    // A failed render is cached too (as an empty image): it would fail again.
    SdlTextImage image;
    if (TTF_Font* font = fonts.getFont(fontPath, pixelSize)) {
        std::string terminated(text);
        if (SDL_Surface* surface =
                TTF_RenderUTF8_Blended(font, terminated.c_str(), SDL_Color{255, 255, 255, 255})) {
            image.texture = createSmoothTexture(renderer, surface);
            image.width = surface->w;
            image.height = surface->h;
            SDL_FreeSurface(surface);
            ++renderCount;
        }
    }
    entries.push_front(Entry{lookupKey, image});
    index.emplace(entries.front().key, entries.begin());
    // The capacity is at least 1, so the entry just added at the front survives.
    evictOverCapacity();
    return image.texture ? &entries.front().image : nullptr;
}

void SdlTextCache::evictOverCapacity() {
    while (entries.size() > capacity) {
        Entry& last = entries.back();
        index.erase(last.key);
        if (last.image.texture) {
            SDL_DestroyTexture(last.image.texture);
        }
        entries.pop_back();
    }
}
