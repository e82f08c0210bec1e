/*
 * Learns a texture's size from the first 24 bytes of a PNG file and builds the texture from that
 * size and its path, or returns null when the header is rejected.
 */
#include "engine/headless/HeadlessTextureLoader.h"

#include "engine/Texture.h"

#include <cstring>
#include <fstream>

Texture* HeadlessTextureLoader::loadTexture(const std::string& fullPath) {
    Size size;
    if (!readPngSize(fullPath, size)) {
        return nullptr;
    }
    return Texture::create(size, fullPath);
}

bool HeadlessTextureLoader::readPngSize(const std::string& fullPath, Size& size) {
    // Signature (8), then the first chunk: length (4), "IHDR", width, height.
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    unsigned char header[24];
    std::ifstream in(fullPath, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) {
        return false;
    }
    // PNG numbers are big-endian: bytes 00 00 02 80 give 2 * 256 + 128 = 640. Widening before the
    // shift keeps a high first byte out of the sign bit.
    auto word = [&](int at) {
        return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) |
               (uint32_t{header[at + 2]} << 8) | uint32_t{header[at + 3]};
    };
    // An IHDR chunk has 13 bytes of data.
    if (std::memcmp(header, signature, 8) != 0 || word(8) != 13 ||
        std::memcmp(header + 12, "IHDR", 4) != 0) {
        return false;
    }
    uint32_t width = word(16), height = word(20);
    // PNG limits dimensions to 2^31 - 1; zero is invalid.
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF) {
        return false;
    }
    // Written only on success; a failed read leaves the caller's size alone.
    size = {static_cast<float>(width), static_cast<float>(height)};
    return true;
}
