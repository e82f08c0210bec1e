#pragma once

// How hard the practice bot plays. Hard always plays its strongest word;
// medium and easy aim lower, with some chance, and keep to ordinary words.

#include <optional>
#include <string_view>

enum class PracticeLevel { kEasy, kMedium, kHard };

// "easy", "medium" or "hard"; nothing for any other text.
std::optional<PracticeLevel> parsePracticeLevel(std::string_view text);
const char* getPracticeLevelName(PracticeLevel level);
