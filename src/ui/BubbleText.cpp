#include "ui/BubbleText.h"

#include "engine/TextMeasurer.h"

#include <algorithm>
#include <vector>

namespace {

// The pieces no line may split: a run up to a space or a newline, or
// through a hyphen. `gap` is what separates a piece from the next.
struct Piece {
    std::string_view text;
    char gap = 0; // ' ', '\n', or 0 after a hyphen and at the end
};

std::vector<Piece> splitIntoPieces(std::string_view text) {
    std::vector<Piece> pieces;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == ' ' || c == '\n') {
            pieces.push_back({text.substr(start, i - start), c});
            start = i + 1;
        } else if (c == '-' && i + 1 < text.size() && text[i + 1] != ' ' && text[i + 1] != '\n') {
            pieces.push_back({text.substr(start, i + 1 - start), 0});
            start = i + 1;
        }
    }
    pieces.push_back({text.substr(start), 0});
    return pieces;
}

struct Fitter {
    const TextMeasurer& measurer;
    std::string_view fontPath;
    float fontSize;

    float widthOf(std::string_view text) const {
        return measurer.measureWidth(fontPath, fontSize, text);
    }

    float widestPiece(const std::vector<Piece>& pieces) const {
        float widest = 0;
        for (const Piece& piece : pieces) {
            widest = std::max(widest, widthOf(piece.text));
        }
        return widest;
    }

    // Greedy: each piece joins the current line while the line still fits.
    BubbleText wrap(const std::vector<Piece>& pieces, float lineWidth) const {
        BubbleText result;
        result.fontSize = fontSize;
        std::string line(pieces.front().text);
        auto endLine = [&] {
            result.width = std::max(result.width, widthOf(line));
            result.text += line;
            ++result.lineCount;
        };
        for (size_t i = 1; i < pieces.size(); ++i) {
            char gap = pieces[i - 1].gap;
            std::string joined = line;
            if (gap == ' ') {
                joined += ' ';
            }
            joined += pieces[i].text;
            if (gap == '\n' || (!line.empty() && widthOf(joined) > lineWidth)) {
                endLine();
                result.text += '\n';
                line = pieces[i].text;
            } else {
                line = std::move(joined);
            }
        }
        endLine();
        return result;
    }
};

} // namespace

BubbleText fitBubbleText(std::string_view text, const TextMeasurer& measurer,
                         std::string_view fontPath, float fontSize, float lineWidth) {
    // A closing line break or space would only push the text off centre.
    size_t end = text.find_last_not_of(" \n");
    text = text.substr(0, end == std::string_view::npos ? 0 : end + 1);
    std::vector<Piece> pieces = splitIntoPieces(text);
    Fitter fitter{measurer, fontPath, fontSize};
    while (fitter.fontSize > BubbleText::kMinFontSize && fitter.widestPiece(pieces) > lineWidth) {
        fitter.fontSize = std::max(BubbleText::kMinFontSize, fitter.fontSize - 1);
    }
    return fitter.wrap(pieces, lineWidth);
}
