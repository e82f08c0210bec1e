// No screen asks for a frame that no sheet holds: every frame name written in
// double quotes in the game's sources (src/) must be in a generated sheet.
// Names with a printf slot ("gray_n_%s.png", "head_%d.png") must match: a
// letter slot such as "_%s.png" at the end needs the whole alphabet.

#include "AssetFiles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <string_view>

namespace {

// A name as written in code: literal text and printf slots.
struct Piece {
    std::string text; // literal text, when kind is 0
    char kind = 0;    // 's', 'c', 'd' (any integer conversion) or 'L' (a tile letter)
};

// Splits a name into literals and slots: "head_%02d.png" gives "head_", a 'd' slot and ".png",
// while "gray_n_%s.png" gives "gray_n_", an 'L' slot and ".png".
std::vector<Piece> parseWritten(const std::string& written) {
    std::vector<Piece> pieces;
    std::string literal;
    for (size_t i = 0; i < written.size(); ++i) {
        size_t j = i + 1;
        // Steps over flags, width and precision, so for "%02d" j stops at the 'd'. These digits
        // are dropped and do not limit what the slot matches.
        while (written[i] == '%' && j < written.size() &&
               (std::isdigit(static_cast<unsigned char>(written[j])) || written[j] == '-' ||
                written[j] == '.')) {
            ++j;
        }
        const char conversion = written[i] == '%' && j < written.size() ? written[j] : 0;
        if (std::string_view("sciud").find(conversion) == std::string_view::npos ||
            conversion == 0) {
            // A percent sign without a known conversion stays literal text, and so does every
            // ordinary character.
            literal += written[i];
            continue;
        }
        // A tile letter is a slot right after an underscore with nothing but ".png" behind it.
        // `literal` holds only the text since the previous slot, so in "%s_n_%s.png" the first
        // slot is a plain 's' and the second is a letter.
        const bool letter = (conversion == 's' || conversion == 'c') && !literal.empty() &&
                            literal.back() == '_' &&
                            written.compare(j + 1, std::string::npos, ".png") == 0;
        if (!literal.empty()) {
            pieces.push_back({literal, 0});
            literal.clear();
        }
        pieces.push_back({"", letter                                   ? 'L'
                              : conversion == 's' || conversion == 'c' ? conversion
                                                                       : 'd'});
        // j is at the conversion character, and the loop's own increment moves past it.
        i = j;
    }
    if (!literal.empty()) {
        pieces.push_back({literal, 0});
    }
    return pieces;
}

// Matches the pieces from `piece` on against the rest of the name from `at`, backtracking over
// slot lengths. For "%s_n_%s.png" and "gray_n_A.png" the first slot tries "g", "gr" and "gra"
// before "gray" lets "_n_" match. `at` never passes the end of the name, because it advances only
// over characters already matched.
bool matchFrom(const std::vector<Piece>& pieces, size_t piece, const std::string& name, size_t at) {
    if (piece == pieces.size()) {
        return at == name.size();
    }
    const Piece& p = pieces[piece];
    if (p.kind == 0) {
        // compare stops at the end of the name, so a name that is too short is simply unequal.
        return name.compare(at, p.text.size(), p.text) == 0 &&
               matchFrom(pieces, piece + 1, name, at + p.text.size());
    }
    auto fits = [&](char c) {
        switch (p.kind) {
        case 'L':
            return c >= 'A' && c <= 'Z';
        case 'd':
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
        case 's':
            return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
        default:
            return true;
        }
    };
    // A slot takes at least one character. Letter and 'c' slots take exactly one, the others up to
    // the rest of the name. The loop ends at the first character that does not fit, since any
    // longer run would contain it too.
    const size_t most = p.kind == 'L' || p.kind == 'c' ? 1 : name.size() - at;
    for (size_t n = 1; n <= most && at + n <= name.size() && fits(name[at + n - 1]); ++n) {
        if (matchFrom(pieces, piece + 1, name, at + n)) {
            return true;
        }
    }
    return false;
}

// Whether a name as written in code resolves to frames of `frames`.
bool resolves(const std::string& written, const std::set<std::string>& frames, std::string& why) {
    const std::vector<Piece> pieces = parseWritten(written);
    // A name without slots is looked up exactly, with no pattern matching.
    if (pieces.size() == 1 && pieces[0].kind == 0) {
        why = "no such frame";
        return frames.count(written) != 0;
    }
    // A letter slot is made only when ".png" follows to the end, so it can only be the last piece
    // but one.
    const bool letterAtEnd = pieces.size() >= 2 && pieces[pieces.size() - 2].kind == 'L';
    bool any = false;
    for (const std::string& frame : frames) {
        if (!matchFrom(pieces, 0, frame, 0)) {
            continue;
        }
        any = true;
        if (letterAtEnd) {
            // Five characters are the letter and ".png": "gray_n_A.png" leaves the stem "gray_n_".
            const std::string stem = frame.substr(0, frame.size() - 5);
            // Every stem that matches must have all 26 letters, so with "%s_n_%s.png" a single
            // incomplete colour is enough to fail.
            for (char c = 'A'; c <= 'Z'; ++c) {
                if (!frames.count(stem + c + ".png")) {
                    why = "no frame " + stem + c + ".png";
                    return false;
                }
            }
        }
    }
    // This is set even when a match was found, so `why` means something only when the result is
    // false.
    why = "no frame matches";
    return any;
}

TEST(FrameNameMatchTest, NamesAndSlots) {
    std::set<std::string> frames = {"arrow.png", "head_0.png", "head_8.png"};
    for (char c = 'A'; c <= 'Z'; ++c) {
        frames.insert(std::string("gray_n_") + c + ".png");
        // Leaving out one letter makes "red_p_%s.png" fail although 25 frames match it.
        if (c != 'Q') {
            frames.insert(std::string("red_p_") + c + ".png");
        }
    }
    struct Case {
        const char* written;
        bool expected;
    };
    // "%s.png" has no underscore before its slot, so it is an ordinary text slot and "arrow.png"
    // satisfies it. "head_%02d.png" matches "head_0.png" because the width is ignored. The
    // upper-case ending shows that case counts.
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
    // The path relative to the searched directory, a colon and the line number, for the failure
    // message.
    std::string where;
};

// The double-quoted strings of a line that are whole frame names: they end
// in ".png" and start with a letter, a digit or a slot (".png" alone is a
// piece of a name put together in code).
std::vector<std::string> quotedNames(const std::string& line) {
    std::vector<std::string> names;
    size_t open = line.find('"');
    while (open != std::string::npos) {
        size_t close = open + 1;
        while (close < line.size() && line[close] != '"') {
            // A backslash takes the next character with it, so an escaped quote does not close the
            // string. This can carry `close` past the end of the line, hence the >= below.
            close += line[close] == '\\' ? 2 : 1;
        }
        if (close >= line.size()) {
            break;
        }
        const std::string text = line.substr(open + 1, close - open - 1);
        const bool whole =
            !text.empty() && (std::isalnum(static_cast<unsigned char>(text[0])) || text[0] == '%');
        if (whole && text.size() > 4 && text.compare(text.size() - 4, 4, ".png") == 0 &&
            text.find('\\') == std::string::npos) {
            names.push_back(text);
        }
        // The search resumes after the closing quote; otherwise that quote would be taken for the
        // start of another string.
        open = line.find('"', close + 1);
    }
    return names;
}

// Lists the frame names in all source files below `root`, line by line. Comments are not told
// apart from code, so a name quoted in a comment must exist too. A directory that cannot be opened
// gives an empty list, so the caller checks beforehand that it exists.
std::vector<FrameUse> frameNamesIn(const std::filesystem::path& root) {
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
            for (const std::string& name : quotedNames(line)) {
                uses.push_back({name, std::filesystem::relative(it->path(), root).string() + ":" +
                                          std::to_string(number)});
            }
        }
    }
    return uses;
}

TEST(FrameNameMatchTest, QuotedNamesInALine) {
    struct Case {
        const char* line;
        std::vector<std::string> expected;
    };
    // In the second line neither "_n_" nor ".png" is a whole name, so nothing is expected. The
    // last line holds a string of another type and one that is never closed.
    const Case cases[] = {
        {R"(f("back_btn.png", "clear_btn.png");)", {"back_btn.png", "clear_btn.png"}},
        {R"(return colour + "_n_" + letter + ".png";)", {}},
        {R"(fmt("sky_p_%s.png", "x"))", {"sky_p_%s.png"}},
        {R"(say("a \"quoted\" word"); show("arrow.png");)", {"arrow.png"}},
        {R"(// shows "gray_n_A.png" until set)", {"gray_n_A.png"}},
        {R"(open("notes.txt"); "unclosed.png)", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(quotedNames(c.line), c.expected);
    }
}

TEST(FrameNamesTest, EveryFrameNamedInTheSourcesIsInASheet) {
    std::set<std::string> frames;
    std::set<std::string> textures;
    for (const std::string& name : gameSheets()) {
        const LoadedSheet& sheet = sheetNamed(name);
        // Stops at a sheet that did not load; going on would report each use of its frames as a
        // separate failure.
        ASSERT_TRUE(sheet.isLoaded()) << sheet.getError();
        // Sources may also quote a texture's own file name, which ends in ".png" but is no frame,
        // so these names are kept apart and skipped below.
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
