/*
 * Fills lines from left to right, growing one piece per run and line and measuring its whole text
 * again with every word. A piece gets its x while the line fills, but its centring, top and height
 * are known only once the line is closed, so finishLine patches them in afterwards.
 */
#include "host/desktop/RunFlow.h"

#include "engine/TextMeasurer.h"

#include <algorithm>
#include <string_view>

namespace {

// The pieces of the line being filled.
struct Line {
    size_t firstPiece = 0;
    float width = 0;
    float height = 0;
};

} // namespace

RunFlow RunFlow::layout(const std::vector<Run>& runs, float width, const TextMeasurer& measurer) {
    RunFlow flow;
    Line line;
    bool lineHasRun = false;
    auto measure = [&](const Run& run, std::string_view text) {
        return measurer.measureWidth(run.fontPath, run.fontSize, text);
    };
    // Closes the line: a line of 200 in a width of 300 moves right by 50, while one wider than the
    // width stays at the left edge. The next line's first piece is whatever is pushed after this.
    auto finishLine = [&] {
        float offset = std::max(0.0f, (width - line.width) / 2);
        for (size_t i = line.firstPiece; i < flow.pieces.size(); ++i) {
            flow.pieces[i].x += offset;
            flow.pieces[i].lineTop = flow.height;
            flow.pieces[i].lineHeight = line.height;
        }
        flow.height += line.height;
        ++flow.lineCount;
        line = Line{flow.pieces.size(), 0, 0};
        lineHasRun = false;
    };

    for (size_t r = 0; r < runs.size(); ++r) {
        const Run& run = runs[r];
        const std::string& text = run.text;
        float runLineHeight = measurer.getLineHeight(run.fontPath, run.fontSize);
        Piece* piece = nullptr;
        size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '\n') {
                // Even a line without pieces takes this run's height, so "\n\n" leaves a visible
                // blank line.
                line.height = std::max(line.height, runLineHeight);
                finishLine();
                piece = nullptr;
                ++i;
                continue;
            }
            size_t wordStart = text.find_first_not_of(' ', i);
            if (wordStart == std::string::npos) {
                wordStart = text.size();
            }
            size_t wordEnd = std::min(text.find_first_of(" \n", wordStart), text.size());
            // The token carries the spaces before its word, so the gap is measured along with it;
            // at the end of a run it may be spaces alone.
            std::string_view token(text.data() + i, wordEnd - i);
            std::string candidate = (piece ? piece->text : std::string()) + std::string(token);
            float start = piece ? piece->x : line.width;
            bool hasWord = wordEnd > wordStart;
            // Spaces alone never wrap, and neither does the first word of a line, which would
            // otherwise be too wide again on the next one. A wrapped word drops its leading
            // spaces.
            if (hasWord && lineHasRun && start + measure(run, candidate) > width) {
                finishLine();
                piece = nullptr;
                token = std::string_view(text.data() + wordStart, wordEnd - wordStart);
                candidate = std::string(token);
                start = 0;
            }
            if (!piece) {
                flow.pieces.push_back(Piece{r, {}, line.width, 0, 0, 0});
                // This pointer would dangle after another push_back, but it is replaced at each
                // push and starts out null for every run.
                piece = &flow.pieces.back();
            }
            piece->text = candidate;
            piece->width = measure(run, candidate);
            line.width = piece->x + piece->width;
            line.height = std::max(line.height, runLineHeight);
            lineHasRun = true;
            i = wordEnd;
        }
    }
    // Closes a last line that has no "\n" after it; text ending in "\n" adds no further empty
    // line.
    if (lineHasRun || line.firstPiece < flow.pieces.size()) {
        finishLine();
    }
    return flow;
}
