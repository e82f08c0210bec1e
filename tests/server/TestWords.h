#pragma once

// A small word-list folder in the layout the server reads, with words that
// fit the test board "CATSDOGBIRDHENFOXPIGCOWEL".

#include <fstream>
#include <string>

inline const std::string kTestBoard = "CATSDOGBIRDHENFOXPIGCOWEL";

// The order in which two players cover the test board and end the match.
inline const char* const kTestBoardWords[] = {"CATS", "DOG", "BIRD", "HEN",
                                              "FOX",  "PIG", "COW",  "EL"};

inline void writeTestWords(const std::string& directory) {
    const char* const files[][2] = {
        {"ca", "cat\ncats\n"}, {"at", "at\n"},   {"sa", "sat\n"}, {"do", "dog\n"},
        {"go", "god\n"},       {"bi", "bird\n"}, {"he", "hen\n"}, {"fo", "fox\n"},
        {"pi", "pig\n"},       {"co", "cow\n"},  {"el", "el\n"},
    };
    for (const auto& file : files) {
        std::ofstream(directory + "/" + file[0]) << file[1];
    }
}
