// The font names the game asks for resolve, through the alias table in the
// resources, to font files shipped beside it that can draw the game's texts.

#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <map>

namespace {

// Reads one alias per line, with exactly one tab between name and file. The name may be empty,
// which is how the default font is listed, but the file may not. A blank line has no tab and is an
// error. Reading stops at the first bad line and returns the entries so far, so the caller has to
// look at `error` first.
std::map<std::string, std::string> readAliases(const std::filesystem::path& table,
                                               std::string& error) {
    std::map<std::string, std::string> aliases;
    std::ifstream in(table);
    if (!in) {
        error = "cannot read " + table.string();
        return aliases;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || line.find('\t', tab + 1) != std::string::npos ||
            tab + 1 == line.size()) {
            error = "line " + std::to_string(number) + " is not NAME<TAB>FILE";
            return aliases;
        }
        // emplace leaves an existing entry alone and reports false, which is how a repeated name
        // is noticed.
        if (!aliases.emplace(line.substr(0, tab), line.substr(tab + 1)).second) {
            error = "line " + std::to_string(number) + " repeats a name";
            return aliases;
        }
    }
    return aliases;
}

// The parameter is the font name as the game asks for it.
class FontTest : public testing::TestWithParam<std::string> {};

TEST_P(FontTest, NameResolvesToAFontThatDrawsTheGamesText) {
    const std::filesystem::path fonts = resourceDir() / "fonts";
    std::string error;
    const auto aliases = readAliases(fonts / "aliases.txt", error);
    ASSERT_TRUE(error.empty()) << error;
    const auto alias = aliases.find(GetParam());
    ASSERT_NE(alias, aliases.end()) << "no alias for \"" << GetParam() << "\"";
    const std::filesystem::path file = fonts / alias->second;
    // Joining an absolute path to `fonts` would discard `fonts` altogether, so the file could
    // exist on this machine and still not be shipped.
    EXPECT_FALSE(std::filesystem::path(alias->second).is_absolute())
        << "the resources must stay movable";
    ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;

    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    ASSERT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0) << file << " is not a font";
    std::string missing;
    const std::string needed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                               " !?.,:;'\"-+%()";
    for (char c : needed) {
        // FreeType returns glyph index 0 for a character the font does not map. The missing ones
        // are collected so that one failure lists them all.
        if (FT_Get_Char_Index(face, static_cast<FT_ULong>(c)) == 0) {
            missing += c;
        }
    }
    EXPECT_EQ(missing, "") << file << " cannot draw these";
    // The face belongs to the library, so it is released first.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

// The display face, the nickname field's face, and the default (empty name).
INSTANTIATE_TEST_SUITE_P(Names, FontTest,
                         testing::Values("androgynetb.ttf", "Museo Sans Rounded", ""),
                         [](const testing::TestParamInfo<std::string>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and no empty one: "androgynetb.ttf" becomes
                             // "androgynetb_ttf" and the empty name becomes "Default".
                             std::string name;
                             for (char c : info.param) {
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name.empty() ? std::string("Default") : name;
                         });

} // namespace
