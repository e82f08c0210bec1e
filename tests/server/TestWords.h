#pragma once

// A small dictionary with words that fit the test board
// "CATSDOGBIRDHENFOXPIGCOWEL", and its folder in the layout the server reads.

#include <fstream>
#include <map>
#include <string>
#include <vector>

inline const std::string kTestBoard = "CATSDOGBIRDHENFOXPIGCOWEL";

// The order in which two players cover the test board and end the match.
inline const char* const kTestBoardWords[] = {"CATS", "DOG", "BIRD", "HEN",
                                              "FOX",  "PIG", "COW",  "EL"};

inline const std::vector<std::string> kTestWords = {"cat",  "cats", "at",  "sat", "dog", "god",
                                                    "bird", "hen",  "fox", "pig", "cow", "el"};

inline void writeTestWords(const std::string& directory) {
    std::map<std::string, std::string> files; // prefix -> its words
    for (const std::string& word : kTestWords) {
        files[word.substr(0, 2)] += word + "\n";
    }
    for (const auto& [prefix, words] : files) {
        std::ofstream(directory + "/" + prefix) << words;
    }
}
