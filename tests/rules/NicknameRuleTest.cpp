#include "rules/NicknameRule.h"

#include <gtest/gtest.h>

namespace {

TEST(NicknameRuleTest, RefusesNamesThatHideOrReorderText) {
    struct Case {
        std::string name;
        const char* problem; // part of the reason; empty: accepted
    };
    const Case cases[] = {
        {"Ann", ""},
        {"Ann Lee", ""},
        {"Zoë", ""},
        {"\xe5\xb0\x8f\xe6\x98\x8e", ""},         // CJK
        {"\xd9\x85\xd8\xb1\xd9\x8a\xd9\x85", ""}, // right-to-left letters are fine
        {" Ann ", ""},                            // spaces around visible text
        {std::string(64, 'n'), ""},
        {"", "empty"},
        {std::string(65, 'n'), "too long (at most 64 bytes)"},
        {"tab\there", "control"},
        {std::string("nul\0x", 5), "control"},
        {"del\x7f", "control"},
        {"c1\xc2\x85", "control"},          // U+0085, next line
        {"line\xe2\x80\xa8sep", "control"}, // U+2028
        {"\xe2\x80\xae"
         "evil",
         "direction"}, // U+202E, right-to-left override
        {"a\xe2\x81\xa6"
         "b",
         "direction"}, // U+2066, left-to-right isolate
        {"\xe2\x80\x8f"
         "x",
         "direction"}, // U+200F, right-to-left mark
        {"\xd8\x9c"
         "x",
         "direction"}, // U+061C, Arabic letter mark
        {"   ", "visible"},
        {"\xe2\x80\x8b\xe2\x80\x8b", "visible"},         // zero-width spaces
        {"\xe3\x85\xa4", "visible"},                     // Hangul filler
        {"\xc2\xa0\xef\xbb\xbf\xef\xb8\x8f", "visible"}, // no-break space, BOM, selector
        {"\xf3\xa0\x80\x81", "visible"},                 // a tag character
        // Blank or needing a base, by Unicode's own properties.
        {"\xe2\xa0\x80", "visible"},             // U+2800, Braille pattern blank
        {"\xe1\x9e\xb4", "visible"},             // U+17B4, Khmer inherent vowel
        {"\xcc\x81", "visible"},                 // U+0301, a lone combining accent
        {"\xf0\x9d\x85\xb3", "visible"},         // U+1D173, musical begin beam
        {"\xe1\xa0\x8b\xe2\x83\x9d", "visible"}, // U+180B selector, U+20DD enclosing circle
        {"\xe0\xa4\x83", "visible"},             // U+0903, a spacing mark alone
        {"\xf0\x9b\xb2\xa0", "visible"},         // U+1BCA0, shorthand format
        {" \xcc\x81\xe3\x80\x80", "visible"},    // a mark on a space, ideographic space
        {"e\xcc\x81", ""},                       // a mark on its base
        {"\xe2\xa0\x81", ""},                    // U+2801, a Braille dot
        {"\xf0\x9f\x98\x80", ""},                // an emoji
        {"bad\xff", "not valid"},
        {"\xc0\xaf", "not valid"},     // overlong
        {"\xed\xa0\x80", "not valid"}, // a surrogate
        {"cut\xe2\x80", "not valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string problem = rules::findNicknameProblem(c.name);
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "");
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

} // namespace
