/*
 * Builds a throwaway sprite sheet on disk and keeps its frames loaded while one object lives. The
 * constructor writes a PNG header and a matching plist into a new folder, saves the search paths,
 * then adds the folder and loads the plist by its bare name. The destructor clears the frame cache
 * first, restores the paths and deletes the folder last. Paths and cache are shared by the whole
 * process, so keep one fixture alive at a time.
 */
#include "FrameFixture.h"

#include "engine/FileUtils.h"
#include "engine/SpriteFrameCache.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// PNG stores numbers most significant byte first: a width of 148 becomes 00 00 00 94.
void putBigEndian(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

uint32_t crc32(const std::string& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) {
            // The subtraction turns the low bit into a mask of all ones or all zeros, so the
            // polynomial is applied only when the bit shifted out is 1.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void putChunk(std::string& out, const std::string& type, const std::string& data) {
    // The length counts the data alone, while the checksum covers type and data, so the empty IEND
    // has length 0 but still a checksum.
    putBigEndian(out, static_cast<uint32_t>(data.size()));
    out += type + data;
    putBigEndian(out, crc32(type + data));
}

// Signature and size only: the headless backend reads no pixels.
std::string pngHeader(int width, int height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    putBigEndian(header, static_cast<uint32_t>(width));
    putBigEndian(header, static_cast<uint32_t>(height));
    // The explicit length keeps the zero bytes, where a plain C string would stop.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    putChunk(png, "IHDR", header);
    putChunk(png, "IEND", "");
    return png;
}

} // namespace

FrameFixture::FrameFixture(const std::vector<std::string>& frameNames, int width, int height) {
    static std::atomic<int> counter{0};
    folder = (std::filesystem::temp_directory_path() /
              ("glyphmoor-frames-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                 .string();
    std::filesystem::create_directories(folder);
    int sheetHeight = height * static_cast<int>(frameNames.size());
    std::ofstream(folder + "/fixture.png", std::ios::binary) << pngHeader(width, sheetHeight);
    std::ofstream plist(folder + "/fixture.plist");
    plist
        << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict><key>frames</key><dict>)";
    for (size_t i = 0; i < frameNames.size(); ++i) {
        std::string w = std::to_string(width);
        std::string h = std::to_string(height);
        plist << "<key>" << frameNames[i] << "</key><dict><key>frame</key><string>{{0,"
              << i * static_cast<size_t>(height) << "},{" << w << "," << h
              << "}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
              << "<key>sourceSize</key><string>{" << w << "," << h << "}</string></dict>";
    }
    plist << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
          << "<key>textureFileName</key><string>fixture.png</string><key>size</key><string>{"
          << width << "," << sheetHeight << "}</string></dict></dict></plist>";
    // Closing flushes the list to disk before the cache reads it below.
    plist.close();
    savedSearchPaths = FileUtils::getInstance()->getSearchPaths();
    FileUtils::getInstance()->addSearchPath(folder);
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("fixture.plist");
}

FrameFixture::~FrameFixture() {
    SpriteFrameCache::getInstance()->removeSpriteFrames();
    FileUtils::getInstance()->setSearchPaths(savedSearchPaths);
    // With an error_code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

std::vector<std::string> FrameFixture::tileFrameNames() {
    std::vector<std::string> names;
    for (const char* colour : {"gray", "sky", "blue", "orange", "red"}) {
        for (const char* variant : {"_n_", "_p_"}) {
            for (char letter = 'A'; letter <= 'Z'; ++letter) {
                names.push_back(std::string(colour) + variant + letter + ".png");
            }
            // The name without a letter, such as gray_n_.png, brings the total to 5 * 2 * 27 =
            // 270.
            names.push_back(std::string(colour) + variant + ".png");
        }
    }
    return names;
}
