// No screen asks for a frame that no sheet holds: every frame name written in
// double quotes in the game's sources (src/) must be in a generated sheet.
// Names with a printf slot ("gray_n_%s.png", "head_%d.png") must match: a
// letter slot such as "_%s.png" at the end needs the whole alphabet.

#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>

namespace {

std::string escapeRegex(const std::string& text) {
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

// Whether a name as written in code resolves to frames of `frames`.
bool resolves(const std::string& written, const std::set<std::string>& frames, std::string& why) {
    static const std::regex slot(R"(%[-0-9.]*([sdiuc]))");
    if (!std::regex_search(written, slot)) {
        why = "no such frame";
        return frames.count(written) != 0;
    }
    // Build a pattern; remember whether it ends in a letter slot ("_%s.png").
    std::string pattern;
    std::string literal; // the written text before the current slot
    std::string rest = written;
    std::smatch m;
    bool letterAtEnd = false;
    while (std::regex_search(rest, m, slot)) {
        literal += m.prefix().str();
        pattern += escapeRegex(m.prefix().str());
        const char kind = m[1].str()[0];
        const bool letterSlot = (kind == 's' || kind == 'c') && m.suffix().str() == ".png" &&
                                !literal.empty() && literal.back() == '_';
        if (letterSlot) {
            pattern += "([A-Z])";
            letterAtEnd = true;
        } else {
            pattern += kind == 's' ? "[A-Za-z0-9_]+" : kind == 'c' ? "." : "-?[0-9]+";
        }
        literal += m[0].str();
        rest = m.suffix().str();
    }
    pattern += escapeRegex(rest);
    const std::regex re(pattern);
    bool any = false;
    for (const std::string& frame : frames) {
        std::smatch found;
        if (!std::regex_match(frame, found, re)) {
            continue;
        }
        any = true;
        if (letterAtEnd) {
            const std::string stem = frame.substr(0, found.position(1));
            for (char c = 'A'; c <= 'Z'; ++c) {
                if (!frames.count(stem + c + ".png")) {
                    why = "no frame " + stem + c + ".png";
                    return false;
                }
            }
        }
    }
    why = "no frame matches";
    return any;
}

TEST(FrameNameMatchTest, NamesAndSlots) {
    std::set<std::string> frames = {"arrow.png", "head_0.png", "head_8.png"};
    for (char c = 'A'; c <= 'Z'; ++c) {
        frames.insert(std::string("gray_n_") + c + ".png");
        if (c != 'Q') {
            frames.insert(std::string("red_p_") + c + ".png");
        }
    }
    struct Case {
        const char* written;
        bool expected;
    };
    const Case cases[] = {
        {"arrow.png", true},     {"arrow_red.png", false}, {"gray_n_%s.png", true},
        {"gray_n_%c.png", true}, {"%s_n_%s.png", true},    {"red_p_%s.png", false},
        {"head_%d.png", true},   {"head_%02d.png", true},  {"tail_%d.png", false},
        {"%s.png", true},        {"gray_p_%s.png", false}, {"arrow.PNG", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        std::string why;
        EXPECT_EQ(resolves(c.written, frames, why), c.expected) << why;
    }
}

struct FrameUse {
    std::string name;
    std::string where;
};

std::vector<FrameUse> frameNamesIn(const std::filesystem::path& root) {
    // A whole name starts with a letter, a digit or a slot; ".png" alone is a
    // piece of a name put together in code.
    static const std::regex quoted(R"re("([A-Za-z0-9%][^"\\\n]*\.png)")re");
    static const std::set<std::string> sourceTypes = {".h", ".hpp", ".cpp", ".cc", ".cxx"};
    std::vector<FrameUse> uses;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec || !it->is_regular_file() || !sourceTypes.count(it->path().extension().string())) {
            continue;
        }
        std::ifstream in(it->path());
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            for (std::sregex_iterator m(line.begin(), line.end(), quoted), end; m != end; ++m) {
                uses.push_back(
                    {(*m)[1].str(), std::filesystem::relative(it->path(), root).string() + ":" +
                                        std::to_string(number)});
            }
        }
    }
    return uses;
}

TEST(FrameNamesTest, EveryFrameNamedInTheSourcesIsInASheet) {
    std::set<std::string> frames;
    std::set<std::string> textures;
    for (const std::string& name : gameSheets()) {
        const LoadedSheet& sheet = sheetNamed(name);
        ASSERT_TRUE(sheet.isLoaded()) << sheet.getError();
        textures.insert(sheet.getIndex().textureFileName);
        for (const SheetFrame& f : sheet.getIndex().frames) {
            frames.insert(f.name);
        }
    }
    const std::filesystem::path src = sourceDir() / "src";
    ASSERT_TRUE(std::filesystem::is_directory(src)) << src;
    for (const FrameUse& use : frameNamesIn(src)) {
        if (textures.count(use.name)) {
            continue; // a sheet's texture, not a frame
        }
        std::string why;
        EXPECT_TRUE(resolves(use.name, frames, why))
            << use.where << ": \"" << use.name << "\": " << why;
    }
}

} // namespace
