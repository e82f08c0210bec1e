#pragma once

#include "engine/TextMeasurer.h"

// A deterministic metric without fonts: every byte advances half the font
// size and lines are 1.2 font sizes apart, so layouts can be checked by hand.
class HeadlessTextMeasurer : public TextMeasurer {
public:
    static constexpr float kAdvancePerByte = 0.5f;
    static constexpr float kLineHeightFactor = 1.2f;

    float measureWidth(std::string_view, float fontSize, std::string_view text) const override {
        return kAdvancePerByte * fontSize * static_cast<float>(text.size());
    }
    float getLineHeight(std::string_view, float fontSize) const override {
        return kLineHeightFactor * fontSize;
    }
};
