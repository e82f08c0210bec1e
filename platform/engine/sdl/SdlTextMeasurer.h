#pragma once

#include "engine/TextMeasurer.h"
#include "engine/headless/HeadlessTextMeasurer.h"

class SdlFontCache;

// Text metrics from the real fonts, in design units. A font that cannot be
// opened falls back to the headless metric, so layout still works.
class SdlTextMeasurer : public TextMeasurer {
public:
    explicit SdlTextMeasurer(SdlFontCache& fonts) : fonts(fonts) {}

    float measureWidth(std::string_view fontPath, float fontSize,
                       std::string_view text) const override;
    float getLineHeight(std::string_view fontPath, float fontSize) const override;

private:
    SdlFontCache& fonts;
    HeadlessTextMeasurer fallback;
};
