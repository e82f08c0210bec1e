/*
 * Turns the text list of wanted frames into one FrameSpec per picture. readFrameList takes the
 * list line by line, sends each listed name through expandFramePattern and appends a copy of the
 * line's fields for each result, so the output keeps the order of the list. sheetNames then
 * reduces those frames to their distinct sheets.
 */
#include "FrameList.h"

#include <fstream>
#include <set>
#include <sstream>

namespace {

constexpr std::string_view kLetterSlot = "%s";

} // namespace

std::vector<std::string> expandFramePattern(const std::string& pattern) {
    const size_t slot = pattern.find(kLetterSlot);
    if (slot == std::string::npos) {
        return {pattern};
    }
    std::vector<std::string> names;
    for (char c = 'A'; c <= 'Z'; ++c) {
        std::string name = pattern;
        // Only the first slot is filled in; the text before it does not move.
        name.replace(slot, kLetterSlot.size(), 1, c);
        names.push_back(std::move(name));
    }
    return names;
}

bool readFrameList(const std::string& path, std::vector<FrameSpec>& frames, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    frames.clear();
    std::set<std::string> seen;
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        const size_t hash = line.find('#');
        if (hash != std::string::npos) {
            line.erase(hash);
        }
        std::istringstream fields(line);
        FrameSpec listing;
        if (!(fields >> listing.sheet)) {
            continue; // blank or comment
        }
        std::string extra;
        // A fifth field makes the line as wrong as a missing one, and both sizes must lie in 1 to
        // 2048.
        if (!(fields >> listing.pattern >> listing.width >> listing.height) || (fields >> extra) ||
            listing.width <= 0 || listing.height <= 0 || listing.width > 2048 ||
            listing.height > 2048) {
            error = path + ":" + std::to_string(lineNumber) + ": expected SHEET NAME WIDTH HEIGHT";
            return false;
        }
        for (const std::string& name : expandFramePattern(listing.pattern)) {
            // Names are compared after expansion, so "a_%s.png" followed by "a_B.png" fails on the
            // second line.
            if (!seen.insert(name).second) {
                error = path + ":" + std::to_string(lineNumber) + ": frame " + name +
                        " is listed twice";
                return false;
            }
            FrameSpec frame = listing;
            frame.name = name;
            if (name != listing.pattern) {
                // The letter sits where the slot began: offset 7 for "gray_n_%s.png".
                frame.letter = name.substr(listing.pattern.find(kLetterSlot), 1);
            }
            frames.push_back(std::move(frame));
        }
    }
    return true;
}

std::vector<std::string> sheetNames(const std::vector<FrameSpec>& frames) {
    std::vector<std::string> names;
    for (const FrameSpec& frame : frames) {
        bool known = false;
        for (const std::string& name : names) {
            known = known || name == frame.sheet;
        }
        if (!known) {
            names.push_back(frame.sheet);
        }
    }
    return names;
}
