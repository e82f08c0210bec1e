#pragma once

#include <cstddef>
#include <string>
#include <vector>

class TextMeasurer;

// Lays styled runs out one after another like a sentence: each run starts
// where the one before it stopped, "\n" breaks the line, and lines wrap
// between words inside `width` (a word wider than the line is left whole).
// Every line is centred. A run's part on one line is one piece, drawn as
// one label.
class RunFlow {
public:
    struct Run {
        std::string text;
        std::string fontPath;
        float fontSize = 0;
    };
    struct Piece {
        size_t run = 0;
        std::string text;
        // Left edge, and the top of its line measured down from the top of
        // the block.
        float x = 0;
        float lineTop = 0;
        float width = 0;
        float lineHeight = 0;
    };

    static RunFlow layout(const std::vector<Run>& runs, float width, const TextMeasurer& measurer);

    const std::vector<Piece>& getPieces() const { return pieces; }
    float getHeight() const { return height; }
    size_t getLineCount() const { return lineCount; }

private:
    std::vector<Piece> pieces;
    float height = 0;
    size_t lineCount = 0;
};
