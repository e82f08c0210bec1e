/*
 * Checks how a Label wraps, sizes, aligns and draws its text, and which font file a name leads to.
 * The expected numbers rest on headless metrics, where a byte is half the font size wide, so
 * widths can be worked out by hand. One table feeds the wrapping test; the other tests reuse its
 * fixture for the engine reset and build their own labels.
 */
#include "EngineTestSupport.h"
#include "RecordingRenderer.h"

#include "engine/FontAliases.h"
#include "engine/Label.h"

#include <string>
#include <vector>

namespace {

// A zero side of box sets no limit in that direction and the size follows the text; a nonzero side
// is kept as the size.
struct WrapCase {
    const char* name;
    std::string text;
    float fontSize;
    Size box;
    std::vector<std::string> lines;
    Size size;
};

// GetParam() works only in the TEST_P body; the TEST_F tests on this fixture have no parameter.
class LabelWrapTest : public EngineTest, public ::testing::WithParamInterface<WrapCase> {};

// Headless metrics: half the font size per byte, lines 1.2 font sizes apart.
TEST_P(LabelWrapTest, LinesAndSizeFollowTheBox) {
    const WrapCase& test = GetParam();
    Label* label = Label::create(test.text, "", test.fontSize, test.box);
    ASSERT_NE(label, nullptr);
    std::vector<std::string> lines;
    for (const TextLine& line : label->getLayout().lines) {
        lines.emplace_back(label->getLayout().lineText(line));
    }
    EXPECT_EQ(lines, test.lines);
    EXPECT_FLOAT_EQ(label->getContentSize().width, test.size.width);
    EXPECT_FLOAT_EQ(label->getContentSize().height, test.size.height);
}

// At size 35 a byte takes 17.5, so a box of 290 holds 16 bytes: "Connect to server" has 17 and
// breaks before "server", and the alphabet is cut after p. Two lines of 42 give the height 84. In
// the case of two-byte characters, 5 bytes would fit in 25, but the cut falls back to 4 to keep
// the character whole. A trailing newline adds an empty line, so three lines of 24 make 72, while
// empty text has no line and height 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, LabelWrapTest,
    ::testing::Values(
        WrapCase{"one line, no box", "Version: 1.1", 30, {}, {"Version: 1.1"}, {180, 36}},
        WrapCase{"box width kept", "Version: 1.1", 30, {720, 0}, {"Version: 1.1"}, {720, 36}},
        WrapCase{"wraps between words",
                 "Connect to server error",
                 35,
                 {290, 0},
                 {"Connect to", "server error"},
                 {290, 84}},
        WrapCase{"spaces at a wrap are dropped",
                 "aaaa    bbbb",
                 10,
                 {25, 0},
                 {"aaaa", "bbbb"},
                 {25, 24}},
        WrapCase{"after a hyphen, which stays",
                 "Montgomery-Smythe joined",
                 35,
                 {290, 0},
                 {"Montgomery-", "Smythe joined"},
                 {290, 84}},
        WrapCase{"a hyphen before a space is no break of its own",
                 "ab- cd",
                 10,
                 {20, 0},
                 {"ab-", "cd"},
                 {20, 24}},
        WrapCase{"long word cut",
                 "abcdefghijklmnopqrstuvwxyz",
                 35,
                 {290, 0},
                 {"abcdefghijklmnop", "qrstuvwxyz"},
                 {290, 84}},
        WrapCase{"never inside a character",
                 "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9",
                 10,
                 {25, 0},
                 {"\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9"},
                 {25, 24}},
        WrapCase{"a character wider than the box still shows",
                 "WW",
                 100,
                 {10, 0},
                 {"W", "W"},
                 {10, 240}},
        WrapCase{"newlines break without a box",
                 "one\nlonger line\n",
                 20,
                 {},
                 {"one", "longer line", ""},
                 {110, 72}},
        WrapCase{"fixed box height", "-", 34, {60, 80}, {"-"}, {60, 80}},
        WrapCase{"empty", "", 35, {290, 0}, {}, {290, 0}}),
    [](const auto& info) {
        // GoogleTest takes only letters, digits and underscores here, and the names must still
        // differ after the change: "one line, no box" becomes one_line__no_box.
        std::string name = info.param.name;
        for (char& c : name) {
            // isalnum() is undefined for most negative values, which a plain char can have.
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// The box leaves 304 across and 22.4 upwards to share out. Half of it centres the line at 152 or
// 11.2, and all of it puts the line at the right or the top, as y grows from the bottom.
TEST_F(LabelWrapTest, AlignmentPlacesLinesInTheBox) {
    struct Case {
        TextHAlignment horizontal;
        TextVAlignment vertical;
        Point firstLine; // left, bottom
    };
    // "More" at 48: 96 wide, 57.6 high, in a 400 × 80 box.
    const Case cases[] = {
        {TextHAlignment::Left, TextVAlignment::Center, {0, 11.2f}},
        {TextHAlignment::Left, TextVAlignment::Top, {0, 22.4f}},
        {TextHAlignment::Center, TextVAlignment::Bottom, {152, 0}},
        {TextHAlignment::Right, TextVAlignment::Top, {304, 22.4f}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(static_cast<int>(test.horizontal) * 10 + static_cast<int>(test.vertical));
        Label* label =
            Label::create("More", "androgynetb.ttf", 48, {400, 80}, test.horizontal, test.vertical);
        const TextLine& line = label->getLayout().lines.at(0);
        EXPECT_NEAR(line.x, test.firstLine.x, 1e-3);
        EXPECT_NEAR(line.y, test.firstLine.y, 1e-3);
    }
}

TEST_F(LabelWrapTest, NewTextResizesAndIsCentredOnItsPosition) {
    Label* label = Label::create("00", "", 34);
    EXPECT_EQ(label->getAnchorPoint(), (Point{0.5f, 0.5f}));
    EXPECT_FLOAT_EQ(label->getContentSize().width, 34);
    // Both setters must lay the text out again: 5 bytes at 17 each give 85, and at size 10 they
    // give 25.
    label->setString("12345");
    EXPECT_FLOAT_EQ(label->getContentSize().width, 85);
    label->setFontSize(10);
    EXPECT_FLOAT_EQ(label->getContentSize().width, 25);
    label->setPosition(100, 100);

    Scene* scene = runScene();
    scene->addChild(label);
    RecordingRenderer renderer;
    director()->setRenderer(&renderer);
    step(0);
    ASSERT_EQ(renderer.texts.size(), 1u);
    // With its centre at 100, 100 the 25 x 12 label starts at 87.5, 94.
    EXPECT_TRUE(rectNear(renderer.texts[0].world, {{87.5f, 94}, {25, 12}}));
    EXPECT_EQ(renderer.texts[0].lines, std::vector<std::string>{"12345"});
}

TEST_F(LabelWrapTest, FontNamesGoThroughTheAliasTable) {
    TemporaryFolder folder;
    // The table has a line ending in \r\n, whose \r must not join the file name, an empty name
    // that sets the default font, and a line without a tab, which must do no harm.
    folder.write("fonts/aliases.txt", "# name<TAB>file\n"
                                      "androgynetb.ttf\tComfortaa-Bold.ttf\r\n"
                                      "\tDejaVuSans.ttf\n"
                                      "Museo Sans Rounded\tQuicksand.ttf\n"
                                      "broken line without a tab\n"
                                      "Gone\tmissing.ttf\n");
    folder.write("fonts/Comfortaa-Bold.ttf", "font");
    folder.write("fonts/DejaVuSans.ttf", "font");
    folder.write("fonts/Quicksand.ttf", "font");
    folder.write("other.ttf", "font");
    FileUtils::getInstance()->setSearchPaths({folder.path});
    // "Gone" has an alias, but its file does not exist, so it ends at the default like an unknown
    // name.
    const std::pair<std::string, std::string> cases[] = {
        {"androgynetb.ttf", folder.file("fonts/Comfortaa-Bold.ttf")},
        {"Museo Sans Rounded", folder.file("fonts/Quicksand.ttf")},
        {"", folder.file("fonts/DejaVuSans.ttf")},
        {"other.ttf", folder.file("other.ttf")},               // a resource of its own
        {"Unknown Font", folder.file("fonts/DejaVuSans.ttf")}, // falls back to the default
        {"Gone", folder.file("fonts/DejaVuSans.ttf")},
    };
    for (const auto& [name, path] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Label::create("x", name, 20)->getFontPath(), path);
    }
}

TEST_F(LabelWrapTest, WithoutAnAliasTableFontsAreTheBackendDefault) {
    EXPECT_EQ(Label::create("x", "androgynetb.ttf", 20)->getFontPath(), "");
    EXPECT_EQ(Label::create("x", "", 20, {-1, 0}), nullptr) << "a negative box is refused";
    EXPECT_EQ(Label::create("x", "", 0), nullptr) << "so is an empty font size";
}

} // namespace
