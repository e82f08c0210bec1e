#pragma once

#include <string>

class Texture;

// Makes textures from image files; each backend has its own.
class TextureLoader {
public:
    virtual ~TextureLoader() = default;
    // An autoreleased texture, or null when the file is missing or not an
    // image this backend reads.
    virtual Texture* loadTexture(const std::string& fullPath) = 0;
};
