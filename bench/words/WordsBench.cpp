// Dictionary lookups as the game does them (one prefix file read and scanned
// per word) against an in-memory hash set of the same words: median and 99th
// percentile per lookup, and their ratio.

#include "engine/AutoreleasePool.h"
#include "engine/FileUtils.h"
#include "model/WordLookup.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Both values are in microseconds.
struct Figures {
    double median = 0;
    double p99 = 0;
};

// Times each call separately rather than the whole run, because a percentile needs the individual
// durations. The input must not be empty, since the results are read by index.
template <class Lookup> Figures timeEach(const std::vector<std::string>& words, Lookup lookup) {
    std::vector<double> micros;
    micros.reserve(words.size());
    for (const std::string& word : words) {
        auto start = Clock::now();
        lookup(word);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    // Integer positions in the sorted times, with no interpolation: 10000 samples give indexes
    // 5000 and 9900, and 2000 give 1000 and 1980.
    return {micros[micros.size() / 2], micros[micros.size() * 99 / 100]};
}

// Expects only the letters a to z; the shift is applied to every character unchecked.
std::string upper(std::string word) {
    for (char& c : word) {
        c = static_cast<char>(c - 'a' + 'A');
    }
    return word;
}

} // namespace

int main() {
    const std::string folder = std::string(GLYPHMOOR_RESOURCE_DIR) + "/words";
    std::vector<std::string> all;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path());
        for (std::string word; file >> word;) {
            all.push_back(word);
        }
    }
    std::sort(all.begin(), all.end());
    std::unordered_set<std::string> set(all.begin(), all.end());

    // Every n-th word, and as many non-words made by changing its last letter.
    std::vector<std::string> words;
    std::vector<std::string> nonWords;
    // Integer division, so 25000 words give a step of 2 and sampling stops at 10000 words, having
    // reached index 19998. Fewer than 20000 words give a step of 1.
    size_t step = std::max<size_t>(1, all.size() / 10000);
    for (size_t i = 0; i < all.size() && words.size() < 10000; i += step) {
        words.push_back(upper(all[i]));
    }
    for (size_t i = 0; nonWords.size() < 10000; ++i) {
        // The large stride spreads picks over the sorted list instead of taking neighbours; the
        // modulo wraps it, so the list must not be empty.
        std::string candidate = all[(i * 7919) % all.size()];
        // The shift is 1 to 25, so the letter always changes: with i = 0, "cat" becomes "cau",
        // then "cauq" once the q is added.
        candidate.back() = static_cast<char>('a' + (candidate.back() - 'a' + 1 + i % 25) % 26);
        candidate += "q";
        // Checked before upper-casing, because the set holds the words as the lists spell them.
        if (!set.count(candidate)) {
            nonWords.push_back(upper(candidate));
        }
    }

    // Non-words of the largest list scan all of it.
    std::string largest;
    uintmax_t largestSize = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.file_size() > largestSize) {
            largestSize = entry.file_size();
            largest = entry.path().filename().string();
        }
    }
    std::vector<std::string> longScans;
    for (size_t i = 0; longScans.size() < 2000; ++i) {
        // Starting with the list's file name directs the lookup to that list.
        std::string candidate = largest + all[(i * 104729) % all.size()] + "q";
        if (!set.count(candidate)) {
            longScans.push_back(upper(candidate));
        }
    }

    // As the game looks: the resources folder first, then the word lists.
    FileUtils::getInstance()->setSearchPaths({GLYPHMOOR_RESOURCE_DIR, folder});
    // The lookup reports each hit on standard error; keep the figures readable.
    std::freopen("/dev/null", "w", stderr);
    AutoreleasePool pool;
    auto fromFiles = [&](const std::string& word) {
        WordLookup::contains(String::create(word));
        // Drained inside the timed call, so clean-up counts towards each figure and objects don't
        // pile up between lookups.
        pool.drain();
    };
    auto fromSet = [&](const std::string& word) {
        // The inputs are upper case, so lowering them is part of the timed work. The volatile
        // result keeps the compiler from dropping the lookup.
        volatile bool found = set.count(WordLookup::lowerCase(word)) > 0;
        (void)found;
    };
    std::printf("%zu words in %s (largest list %s, %ju bytes)\n", all.size(), folder.c_str(),
                largest.c_str(), largestSize);
    std::printf("%-34s %12s %12s\n", "lookup (us)", "median", "p99");
    struct Row {
        const char* name;
        const std::vector<std::string>* input;
    };
    for (Row row : {Row{"words", &words}, Row{"non-words", &nonWords},
                    Row{"non-words, largest list", &longScans}}) {
        Figures files = timeEach(*row.input, fromFiles);
        Figures memory = timeEach(*row.input, fromSet);
        std::printf("%-34s %12.2f %12.2f\n", (std::string("files, ") + row.name).c_str(),
                    files.median, files.p99);
        std::printf("%-34s %12.3f %12.3f\n", (std::string("hash set, ") + row.name).c_str(),
                    memory.median, memory.p99);
        // Divides one summary figure by the other, not word by word: medians of 50 and 0.1 print
        // as 500x.
        std::printf("ratio files / hash set, %s: median %.0fx, p99 %.0fx\n", row.name,
                    files.median / memory.median, files.p99 / memory.p99);
    }
    return 0;
}
