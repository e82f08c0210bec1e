#pragma once

// Writes beside the target and renames, so an interrupted build never leaves
// a half-written file behind.

#include <filesystem>
#include <fstream>
#include <string>

inline bool writeFileAtomically(const std::filesystem::path& path, const std::string& text) {
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary);
        out << text;
        if (!out.flush()) {
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    return !ec;
}
