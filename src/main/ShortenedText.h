#pragma once

#include <string>
#include <string_view>

// `text` as it fits on one line of `width` units in the font: whole, or cut
// after a character and ended with an ellipsis. Measured with the director's
// text measurer.
std::string shortenedToWidth(std::string_view text, std::string_view fontPath, float fontSize,
                             float width);
