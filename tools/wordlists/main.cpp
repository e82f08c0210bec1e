// Splits a word list into one file per two-letter prefix, named by the
// prefix. Only lower-case a-z words of two or more letters are kept, which
// drops proper nouns, possessives and accented entries.
//
//   wordlists SOURCE OUTDIR

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>

namespace {

bool isPlainWord(const std::string& word) {
    if (word.size() < 2) {
        return false;
    }
    for (char c : word) {
        if (c < 'a' || c > 'z') {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: wordlists SOURCE OUTDIR\n";
        return 2;
    }
    std::ifstream source(argv[1]);
    if (!source) {
        std::cerr << "wordlists: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::map<std::string, std::set<std::string>> byPrefix;
    std::string word;
    size_t kept = 0;
    while (source >> word) {
        if (isPlainWord(word) && byPrefix[word.substr(0, 2)].insert(word).second) {
            ++kept;
        }
    }
    std::filesystem::path out(argv[2]);
    std::error_code error;
    std::filesystem::remove_all(out, error);
    std::filesystem::create_directories(out, error);
    if (error) {
        std::cerr << "wordlists: cannot create " << out << ": " << error.message() << "\n";
        return 1;
    }
    for (const auto& [prefix, words] : byPrefix) {
        std::ofstream file(out / prefix);
        for (const std::string& w : words) {
            file << w << '\n';
        }
        if (!file) {
            std::cerr << "wordlists: cannot write " << (out / prefix) << "\n";
            return 1;
        }
    }
    std::cout << "wordlists: " << kept << " words in " << byPrefix.size() << " files\n";
    return kept > 0 ? 0 : 1;
}
