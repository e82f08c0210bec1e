#pragma once

#include <string>

// Whether a visible label reading exactly `text` is on the running scene.
// A scene still sliding in is not searched: it takes no touches until it is
// in place.
bool isTextShown(const std::string& text);
