#pragma once

#include "engine/Geometry.h"
#include "engine/TextureLoader.h"

// Textures without pixels: the size is read from the PNG header and the
// image itself is never decoded.
class HeadlessTextureLoader : public TextureLoader {
public:
    Texture* loadTexture(const std::string& fullPath) override;

    // Width and height from the IHDR chunk of a PNG file; false if the file
    // is missing, not a PNG or has an empty size.
    static bool readPngSize(const std::string& fullPath, Size& size);
};
