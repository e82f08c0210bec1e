#pragma once

#include "engine/Node.h"
#include "engine/TextLayout.h"

#include <string>
#include <string_view>

// A text label. With dimensions of width 0 the text keeps its lines (only
// newlines break); with a width the text wraps inside it, and a height of 0
// lets the box grow with the lines. The content size is the box, measured
// with the director's text measurer. The anchor is the centre; the colour
// is the node's colour.
class Label : public Node {
public:
    static Label* create();
    static Label* create(std::string_view text, std::string_view fontName, float fontSize);
    static Label* create(std::string_view text, std::string_view fontName, float fontSize,
                         Size dimensions, TextHAlignment horizontal = TextHAlignment::Center,
                         TextVAlignment vertical = TextVAlignment::Top);
    bool init() override;
    bool initWithString(std::string_view text, std::string_view fontName, float fontSize,
                        Size dimensions, TextHAlignment horizontal, TextVAlignment vertical);

    void setString(std::string_view text);
    const std::string& getString() const { return layout.text; }
    // A name of the font alias table; the file it stands for is getFontPath().
    void setFontName(std::string_view fontName);
    const std::string& getFontName() const { return fontName; }
    const std::string& getFontPath() const { return layout.fontPath; }
    void setFontSize(float size);
    float getFontSize() const { return layout.fontSize; }
    void setDimensions(Size dimensions);
    Size getDimensions() const { return dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return horizontal; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return vertical; }

    const TextLayout& getLayout() const { return layout; }
    size_t getLineCount() const { return layout.lines.size(); }

    void draw(Renderer& renderer, const Transform& nodeToWorld) override;

    Label();

private:
    void relayout();

    TextLayout layout;
    std::string fontName;
    Size dimensions;
    TextHAlignment horizontal = TextHAlignment::Center;
    TextVAlignment vertical = TextVAlignment::Top;
};
