// Writes the meanings the game shows for its words: for every word of the
// game's lists that WordNet explains, one line "word<TAB>meaning", sorted, so
// the game finds a word by halving the file. Reads WordNet's own index.* and
// data.* files (Debian's wordnet-base); an inflected word (cats, played)
// takes the meaning of its base form, found as WordNet's own tools do: the
// exception lists first, then the suffix rules of its part of speech.
//   meanings WORDNET_DIR WORDS_DIR OUTPUT
// Without WordNet the file is written empty: the game then says it has no
// definition.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct PartOfSpeech {
    const char* file; // index.FILE, data.FILE, FILE.exc
    const char* label;
    std::vector<std::pair<std::string, std::string>> suffixes; // inflected ending, base ending
};

const PartOfSpeech kParts[] = {
    {"noun",
     "n.",
     {{"s", ""},
      {"ses", "s"},
      {"xes", "x"},
      {"zes", "z"},
      {"ches", "ch"},
      {"shes", "sh"},
      {"men", "man"},
      {"ies", "y"}}},
    {"verb",
     "v.",
     {{"s", ""},
      {"ies", "y"},
      {"es", "e"},
      {"es", ""},
      {"ed", "e"},
      {"ed", ""},
      {"ing", "e"},
      {"ing", ""}}},
    {"adj", "adj.", {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}}},
    {"adv", "adv.", {}},
};

struct Part {
    std::map<std::string, long> firstSense;                 // lemma: data offset
    std::map<std::string, std::vector<std::string>> except; // inflected: bases
    std::ifstream data;
};

void readIndex(const std::filesystem::path& path, Part& part) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ' ') {
            continue; // the licence at the top
        }
        std::istringstream fields(line);
        std::string lemma, pos;
        int synsets = 0, pointers = 0;
        fields >> lemma >> pos >> synsets >> pointers;
        std::string skip;
        for (int i = 0; i < pointers; ++i) {
            fields >> skip;
        }
        long offset = 0;
        if (synsets > 0 &&
            lemma.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos &&
            (fields >> skip >> skip >> offset)) {
            part.firstSense.emplace(lemma, offset);
        }
    }
}

void readExceptions(const std::filesystem::path& path, Part& part) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string inflected, base;
        fields >> inflected;
        while (fields >> base) {
            part.except[inflected].push_back(base);
        }
    }
}

// The gloss of the synset at `offset`, without its examples.
std::string glossAt(Part& part, long offset) {
    part.data.clear();
    part.data.seekg(offset);
    std::string line;
    if (!std::getline(part.data, line)) {
        return {};
    }
    size_t bar = line.find(" | ");
    if (bar == std::string::npos) {
        return {};
    }
    std::string gloss = line.substr(bar + 3);
    if (size_t example = gloss.find("; \""); example != std::string::npos) {
        gloss.resize(example);
    }
    while (!gloss.empty() && (gloss.back() == ' ' || gloss.back() == ';')) {
        gloss.pop_back();
    }
    return gloss;
}

bool endsWith(const std::string& word, const std::string& ending) {
    return word.size() > ending.size() &&
           word.compare(word.size() - ending.size(), ending.size(), ending) == 0;
}

// The word's first sense in this part of speech, of its base form if need be.
std::string meaningIn(Part& part, const PartOfSpeech& pos, const std::string& word,
                      std::string& base) {
    auto sense = [&part](const std::string& lemma) -> long {
        auto found = part.firstSense.find(lemma);
        return found == part.firstSense.end() ? -1 : found->second;
    };
    base = word;
    long offset = sense(word);
    if (offset < 0) {
        if (auto found = part.except.find(word); found != part.except.end()) {
            for (const std::string& candidate : found->second) {
                if ((offset = sense(candidate)) >= 0) {
                    base = candidate;
                    break;
                }
            }
        }
    }
    for (size_t i = 0; offset < 0 && i < pos.suffixes.size(); ++i) {
        const auto& [ending, baseEnding] = pos.suffixes[i];
        if (endsWith(word, ending)) {
            base = word.substr(0, word.size() - ending.size()) + baseEnding;
            offset = sense(base);
        }
    }
    return offset < 0 ? std::string() : glossAt(part, offset);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: meanings WORDNET_DIR WORDS_DIR OUTPUT\n");
        return 2;
    }
    std::filesystem::path wordnet = argv[1];
    std::vector<Part> parts(std::size(kParts));
    bool found = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        parts[i].data.open(wordnet / (std::string("data.") + kParts[i].file), std::ios::binary);
        if (parts[i].data) {
            found = true;
            readIndex(wordnet / (std::string("index.") + kParts[i].file), parts[i]);
            readExceptions(wordnet / (std::string(kParts[i].file) + ".exc"), parts[i]);
        }
    }
    if (!found) {
        std::fprintf(stderr, "meanings: no WordNet in %s; the game will have no definitions\n",
                     argv[1]);
    }
    std::vector<std::string> words;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(argv[2], error)) {
        std::ifstream in(entry.path());
        std::string word;
        while (std::getline(in, word)) {
            if (!word.empty()) {
                words.push_back(word);
            }
        }
    }
    if (error) {
        std::fprintf(stderr, "meanings: cannot read the word lists in %s\n", argv[2]);
        return 1;
    }
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());

    std::string temporary = std::string(argv[3]) + ".tmp";
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    // The first part of speech WordNet knows the word in, and its first sense.
    // An inflected word whose base is explained too points at it ("@cat"),
    // which keeps the file small.
    std::map<std::string, std::string> meanings;
    std::map<std::string, std::string> baseOf;
    for (const std::string& word : words) {
        for (size_t i = 0; found && i < parts.size(); ++i) {
            if (!parts[i].data) {
                continue;
            }
            std::string base;
            std::string gloss = meaningIn(parts[i], kParts[i], word, base);
            if (!gloss.empty()) {
                meanings[word] = std::string("(") + kParts[i].label + ") " + gloss + ".";
                if (base != word) {
                    baseOf[word] = base;
                }
                break;
            }
        }
    }
    for (auto& [word, meaning] : meanings) {
        auto base = baseOf.find(word);
        if (base != baseOf.end()) {
            auto explained = meanings.find(base->second);
            if (explained != meanings.end() && baseOf.count(base->second) == 0 &&
                explained->second == meaning) {
                out << word << "\t@" << base->second << '\n';
                continue;
            }
        }
        out << word << '\t' << meaning << '\n';
    }
    size_t explained = meanings.size();
    out.close();
    if (!out || std::rename(temporary.c_str(), argv[3]) != 0) {
        std::fprintf(stderr, "meanings: cannot write %s\n", argv[3]);
        return 1;
    }
    std::printf("meanings: %zu of %zu words explained\n", explained, words.size());
    return 0;
}
