// Splits a word list into one file per two-letter prefix, named by the
// prefix. Only lower-case a-z words of two or more letters are kept, which
// drops proper nouns, possessives and accented entries.
//
//   wordlists SOURCE OUTDIR
//
// OUTDIR is made when missing. It may hold only the tool's own files (prefix
// files, and their ".tmp" beside them after an interrupted run): those are
// replaced, or removed when their prefix is gone. A folder holding anything
// else is refused and left as it is.

#include "AtomicFile.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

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

// A prefix file, or one being written, as this tool names them.
bool isOwnFile(const fs::directory_entry& entry) {
    std::error_code error;
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) {
        return false;
    }
    std::string name = entry.path().filename().string();
    if (name.size() == 6 && name.compare(2, 4, ".tmp") == 0) {
        name.resize(2);
    }
    return name.size() == 2 && isPlainWord(name);
}

// Empty when `out` is missing or holds only the tool's own files; else why not.
std::string whyNotOurs(const fs::path& out) {
    std::error_code error;
    if (!fs::exists(fs::symlink_status(out, error))) {
        return {};
    }
    if (!fs::is_directory(fs::symlink_status(out, error))) {
        return out.string() + " is not a folder";
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(out, error)) {
        if (!isOwnFile(entry)) {
            return out.string() + " holds " + entry.path().filename().string() +
                   ", which is not a word list; choose an empty folder or one of word lists only";
        }
    }
    if (error) {
        return "cannot read " + out.string() + ": " + error.message();
    }
    return {};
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
    if (kept == 0) {
        std::cerr << "wordlists: no words in " << argv[1] << "\n";
        return 1;
    }
    fs::path out(argv[2]);
    if (std::string why = whyNotOurs(out); !why.empty()) {
        std::cerr << "wordlists: " << why << "\n";
        return 1;
    }
    std::error_code error;
    fs::create_directories(out, error);
    if (error) {
        std::cerr << "wordlists: cannot create " << out << ": " << error.message() << "\n";
        return 1;
    }
    for (const auto& [prefix, words] : byPrefix) {
        std::string text;
        for (const std::string& w : words) {
            text += w;
            text += '\n';
        }
        if (!writeFileAtomically(out / prefix, text)) {
            std::cerr << "wordlists: cannot write " << (out / prefix) << "\n";
            return 1;
        }
    }
    // Lists of an earlier run whose prefix has no words now would still be read.
    std::vector<fs::path> stale;
    for (const fs::directory_entry& entry : fs::directory_iterator(out, error)) {
        if (isOwnFile(entry) && !byPrefix.count(entry.path().filename().string())) {
            stale.push_back(entry.path());
        }
    }
    for (const fs::path& path : stale) {
        fs::remove(path, error);
    }
    std::cout << "wordlists: " << kept << " words in " << byPrefix.size() << " files\n";
    return 0;
}
