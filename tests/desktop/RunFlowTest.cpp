/*
 * Lays out lists of text runs with the headless measurer and compares the pieces, line count and
 * height with figures worked out by hand. The table pairs each input with its expected result, and
 * the single test walks through it. Since a byte has a fixed width here, a line's x is half of the
 * space it leaves free.
 */
#include "host/desktop/RunFlow.h"

#include "engine/headless/HeadlessTextMeasurer.h"

#include <gtest/gtest.h>

namespace {

// With the headless metric a byte is half the font size wide: at size 20,
// 10 units a byte, lines 24 high.
RunFlow::Run run(std::string text, float size = 20) {
    return RunFlow::Run{std::move(text), "", size};
}

// The run field is an index into FlowCase::runs, so a run that wraps gives two pieces with the
// same number.
struct PieceWant {
    size_t run;
    const char* text;
    // A word wider than its line starts at 0: centring 160 units in 50 would otherwise give -55.
    float x;
    // The top of the whole line, not of the piece: size 20 and size 40 text side by side both have
    // 0.
    float lineTop;
};

struct FlowCase {
    const char* name;
    std::vector<RunFlow::Run> runs;
    float width;
    std::vector<PieceWant> pieces;
    // Empty lines count although they give no piece, so "a\n\nb" has two pieces on three lines.
    size_t lines;
    float height;
};

const std::vector<FlowCase>& flowCases() {
    static const std::vector<FlowCase> cases = {
        // "you played " (110) + "cat" (30) = 140 wide, centred in 200.
        {"runs continue on one line",
         {run("you played "), run("cat")},
         200,
         {{0, "you played ", 30, 0}, {1, "cat", 140, 0}},
         1,
         24},
        {"a newline ends the line and starts the next run below",
         {run("you passed\n"), run("Bob played ")},
         200,
         {{0, "you passed", 50, 0}, {1, "Bob played ", 45, 24}},
         2,
         48},
        // "aaa bbb" is 70; "aaa bbb ccc" would be 110 > 80.
        {"lines wrap between words and drop the space at the wrap",
         {run("aaa bbb ccc")},
         80,
         {{0, "aaa bbb", 5, 0}, {0, "ccc", 25, 24}},
         2,
         48},
        {"a run that does not fit moves whole words to the next line",
         {run("abcdef "), run("ghijkl")},
         100,
         {{0, "abcdef ", 15, 0}, {1, "ghijkl", 20, 24}},
         2,
         48},
        {"a word wider than the line stays whole",
         {run("abcdefghijklmnop")},
         50,
         {{0, "abcdefghijklmnop", 0, 0}},
         1,
         24},
        // The size 40 run makes the line 48 high.
        {"the tallest run sets the line's height",
         {run("a "), run("B", 40)},
         100,
         {{0, "a ", 30, 0}, {1, "B", 50, 0}},
         1,
         48},
        {"an empty line between two newlines keeps its height",
         {run("a\n\nb")},
         100,
         {{0, "a", 45, 0}, {0, "b", 45, 48}},
         3,
         72},
        {"nothing gives nothing", {}, 100, {}, 0, 0},
    };
    return cases;
}

TEST(RunFlowTest, LaysRunsOutLikeASentence) {
    HeadlessTextMeasurer measurer;
    for (const FlowCase& c : flowCases()) {
        SCOPED_TRACE(c.name);
        RunFlow flow = RunFlow::layout(c.runs, c.width, measurer);
        // This must stop the test on a mismatch, because the loop below indexes the result by the
        // expected count.
        ASSERT_EQ(flow.getPieces().size(), c.pieces.size());
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            SCOPED_TRACE(i);
            const RunFlow::Piece& piece = flow.getPieces()[i];
            EXPECT_EQ(piece.run, c.pieces[i].run);
            EXPECT_EQ(piece.text, c.pieces[i].text);
            EXPECT_FLOAT_EQ(piece.x, c.pieces[i].x);
            EXPECT_FLOAT_EQ(piece.lineTop, c.pieces[i].lineTop);
        }
        EXPECT_EQ(flow.getLineCount(), c.lines);
        EXPECT_FLOAT_EQ(flow.getHeight(), c.height);
    }
}

} // namespace
