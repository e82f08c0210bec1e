/*
 * Checks how script text becomes a list of ScriptCommands, or one error that names the line and
 * the reason. Two tables hold the accepted and the refused lines, each parsed as a script of its
 * own, so their line number is 1. The remaining tests cover what takes several lines or a file:
 * counting past comments and blanks, stopping at the first bad line, and reading from disk. The
 * parser is given a design area of 720 x 1280, which bounds the points it takes.
 */
#include "DesktopTestSupport.h"

#include "automation/ScriptParser.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Kind = ScriptCommand::Kind;

// Builds the command a table line should give. Fields the command does not use keep the defaults,
// which the comparison checks as well.
ScriptCommand command(Kind kind, Point from = {}, Point to = {}, double seconds = 0,
                      std::string text = {}) {
    ScriptCommand made;
    made.kind = kind;
    made.line = 1;
    made.from = from;
    made.to = to;
    made.seconds = seconds;
    made.text = std::move(text);
    return made;
}

struct GoodLine {
    const char* line;
    ScriptCommand expected;
};

// A tap or press has the same point in `from` and `to`. A '#' starts a comment after `wait`, but
// belongs to the text after `await` and `type`. One space after `type` is the separator and any
// further one is typed: "type  two spaces" gives " two spaces". A carriage return at the end is
// dropped, and the edges of the area count as inside, as 0 and 1280 show.
const GoodLine kGoodLines[] = {
    {"wait 1.5", command(Kind::Wait, {}, {}, 1.5)},
    {"  wait 0   # settle", command(Kind::Wait, {}, {}, 0)},
    {"await 10 Play Now", command(Kind::Await, {}, {}, 10, "Play Now")},
    {"await 2.5 New  Game # on the list\r",
     command(Kind::Await, {}, {}, 2.5, "New  Game # on the list")},
    {"tap 360 640", command(Kind::Tap, {360, 640}, {360, 640})},
    {"tap\t0 1280\r", command(Kind::Tap, {0, 1280}, {0, 1280})},
    {"press 100.5 200 2", command(Kind::Press, {100.5f, 200}, {100.5f, 200}, 2)},
    {"drag 10 20 700 1200 0.75", command(Kind::Drag, {10, 20}, {700, 1200}, 0.75)},
    {"type hello # not a comment", command(Kind::Type, {}, {}, 0, "hello # not a comment")},
    {"type  two spaces", command(Kind::Type, {}, {}, 0, " two spaces")},
    {"key back", command(Kind::KeyBack)},
    {"key return", command(Kind::KeyReturn)},
    {"key escape", command(Kind::KeyEscape)},
    {"key backspace", command(Kind::KeyBackspace)},
    {"shot out/board.png", command(Kind::Shot, {}, {}, 0, "out/board.png")},
    {"quit", command(Kind::Quit)},
};

struct BadLine {
    const char* line;
    const char* error;
};

// The messages show the order of the checks for a point: the number of words first ("tap 1 2 3"),
// then whether they are numbers ("tap x 2"), then whether they lie in the area ("tap 721 10").
// Command names are case-sensitive. "nan" needs its own refusal because a number parser may accept
// it, and it compares false with any limit.
const BadLine kBadLines[] = {
    {"xyz 1 2", "script:1: unknown command 'xyz'"},
    {"Tap 1 2", "script:1: unknown command 'Tap'"},
    {"wait", "script:1: wait takes SECONDS"},
    {"wait -1", "script:1: wait: \"-1\" is not a number of seconds"},
    {"wait soon", "script:1: wait: \"soon\" is not a number of seconds"},
    {"wait nan", "script:1: wait: \"nan\" is not a number of seconds"},
    {"await 5", "script:1: await takes SECONDS TEXT"},
    {"await Play Now", "script:1: await: \"Play\" is not a number of seconds"},
    {"tap 1", "script:1: tap takes X Y"},
    {"tap 1 2 3", "script:1: tap takes X Y"},
    {"tap x 2", "script:1: tap: \"x 2\" is not a point"},
    {"tap 721 10", "script:1: tap: 721 10 is outside the 720 x 1280 design area"},
    {"tap 10 -1", "script:1: tap: 10 -1 is outside the 720 x 1280 design area"},
    {"press 1 2", "script:1: press takes X Y SECONDS"},
    {"drag 1 2 3 4", "script:1: drag takes X1 Y1 X2 Y2 SECONDS"},
    {"type", "script:1: type takes the TEXT to type"},
    {"key home", "script:1: key takes \"back\", \"return\", \"escape\" or \"backspace\""},
    {"key", "script:1: key takes \"back\", \"return\", \"escape\" or \"backspace\""},
    {"shot", "script:1: shot takes FILE"},
    {"quit now", "script:1: quit takes nothing"},
};

class ScriptParserTest : public testing::Test {
protected:
    ScriptParser parser{{720, 1280}};
};

TEST_F(ScriptParserTest, ReadsEachCommand) {
    for (const GoodLine& good : kGoodLines) {
        SCOPED_TRACE(good.line);
        Expected<std::vector<ScriptCommand>> commands = parser.parse(good.line);
        ASSERT_TRUE(commands) << commands.getError();
        ASSERT_EQ(commands->size(), 1u);
        // Compares the whole command, so a value left in a field the command does not use fails
        // too.
        EXPECT_EQ((*commands)[0], good.expected);
    }
}

TEST_F(ScriptParserTest, RefusesBadLinesWithTheirReason) {
    for (const BadLine& bad : kBadLines) {
        SCOPED_TRACE(bad.line);
        Expected<std::vector<ScriptCommand>> commands = parser.parse(bad.line);
        EXPECT_FALSE(commands);
        // The full message is compared, so a change of wording in the parser has to be made in the
        // table as well.
        EXPECT_EQ(commands.getError(), bad.error);
    }
}

TEST_F(ScriptParserTest, SkipsCommentsAndBlanksAndCountsLines) {
    Expected<std::vector<ScriptCommand>> parsed =
        parser.parse("# a demo\n\nwait 1\n   \n#tap 1 1\ntap 5 6 # go\nquit\n");
    ASSERT_TRUE(parsed) << parsed.getError();
    const std::vector<ScriptCommand>& commands = *parsed;
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].line, 3);
    EXPECT_EQ(commands[1].line, 6);
    EXPECT_EQ(commands[1].from, (Point{5, 6}));
    EXPECT_EQ(commands[2].line, 7);
}

TEST_F(ScriptParserTest, FirstBadLineStopsTheWholeScript) {
    // Nothing of a refused script is handed out: the failure holds no commands.
    Expected<std::vector<ScriptCommand>> parsed =
        parser.parse("wait 1\ntap 1 2\n\nbogus\nalso bad\n");
    EXPECT_FALSE(parsed);
    EXPECT_EQ(parsed.getError(), "script:4: unknown command 'bogus'");
}

TEST_F(ScriptParserTest, ReadsFilesAndReportsUnreadableOnes) {
    std::string path = privateTempPath("parser_script.txt");
    {
        // The inner block closes the stream, which writes the text out before the parser opens the
        // file.
        std::ofstream file(path);
        // Windows line endings: without dropping the carriage return, the second line would name
        // the key "back\r" and be refused.
        file << "wait 0.5\r\nkey back\r\n";
    }
    Expected<std::vector<ScriptCommand>> commands = parser.parseFile(path);
    ASSERT_TRUE(commands) << commands.getError();
    ASSERT_EQ(commands->size(), 2u);
    EXPECT_EQ((*commands)[1].kind, Kind::KeyBack);

    Expected<std::vector<ScriptCommand>> missing = parser.parseFile(path + ".missing");
    EXPECT_FALSE(missing);
    // Just the fixed part of the message is checked, since the path in use depends on the machine.
    EXPECT_NE(missing.getError().find("cannot read"), std::string::npos);
}

} // namespace
