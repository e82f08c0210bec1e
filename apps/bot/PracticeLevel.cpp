/*
 * Translates practice levels to and from their lower-case names by exact match, so "Hard" or an
 * empty text gives no level.
 */
#include "PracticeLevel.h"

std::optional<PracticeLevel> parsePracticeLevel(std::string_view text) {
    if (text == "easy") {
        return PracticeLevel::kEasy;
    }
    if (text == "medium") {
        return PracticeLevel::kMedium;
    }
    if (text == "hard") {
        return PracticeLevel::kHard;
    }
    return std::nullopt;
}

const char* getPracticeLevelName(PracticeLevel level) {
    switch (level) {
    case PracticeLevel::kEasy:
        return "easy";
    case PracticeLevel::kMedium:
        return "medium";
    case PracticeLevel::kHard:
        return "hard";
    }
    // Reached only with a value outside the three enumerators.
    return "medium";
}
