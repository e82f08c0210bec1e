#pragma once

#include <string_view>

// Measures text for layout. Fonts are named by file path (empty: the
// backend's default font); sizes are in design units.
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    virtual float measureWidth(std::string_view fontPath, float fontSize,
                               std::string_view text) const = 0;
    // Distance between the baselines of two lines.
    virtual float getLineHeight(std::string_view fontPath, float fontSize) const = 0;
};
