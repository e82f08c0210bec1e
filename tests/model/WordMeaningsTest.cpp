/*
 * Looks words up in a small meanings file written for the test, with one tab-separated entry per
 * line and "@word" pointing to the entry of a base word. The table covers hits, near misses and
 * words that cannot be in the file.
 */
#include "model/WordMeanings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(WordMeaningsTest, FindsEachLineOfTheSortedFile) {
    // The process id in the name keeps test runs going on at the same time from sharing a file.
    fs::path file =
        fs::temp_directory_path() / ("glyphmoor-meanings-" + std::to_string(::getpid()) + ".txt");
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // first lookup.
    std::ofstream(file) << "aa\t(n.) lava.\n"
                           "ab\t(n.) a muscle.\n"
                           "cat\t(n.) feline mammal.\n"
                           "cats\t@cat\n"
                           "cattier\t@catty\n"
                           "dogs\t@cats\n"
                           "zymurgy\t(n.) brewing chemistry.";
    struct Case {
        const char* word;
        const char* meaning; // empty: none
    };
    const Case cases[] = {
        {"aa", "(n.) lava."},
        {"AB", "(n.) a muscle."},
        {"cat", "(n.) feline mammal."},
        {"Cats", "(n.) feline mammal."},        // the base's meaning
        {"zymurgy", "(n.) brewing chemistry."}, // the last line, without a line end
        {"cattier", ""},                        // its base is not in the file
        {"dogs", ""},                           // a base never points further
        {"ca", ""},
        {"catsup", ""},
        {"zz", ""},
        {"", ""},
        {"c\tat", ""},
        {"cat's", ""},
    };
    WordMeanings meanings(file.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(meanings.findMeaning(c.word), c.meaning);
    }
    // The same object found "cat" a moment ago, so its answers must depend on the file still being
    // there.
    fs::remove(file);
    EXPECT_EQ(meanings.findMeaning("cat"), "") << "a file gone has no meanings";
    EXPECT_EQ(WordMeanings("").findMeaning("cat"), "");
}

} // namespace
