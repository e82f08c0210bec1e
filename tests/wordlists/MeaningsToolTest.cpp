// The meanings tool run as the build runs it, on a small WordNet of its own
// in WordNet's file format (index lines naming byte offsets into the data).

#include "RunQuietly.h"
#include "ToolFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Synset {
    std::string lemma;
    std::string gloss;
};

// data.POS and index.POS for `synsets`, after a licence header as WordNet's.
void writePart(const fs::path& folder, const std::string& pos, const std::vector<Synset>& synsets) {
    std::string data = "  1 This software and database is being provided\n";
    std::string index = "  1 This software and database is being provided\n";
    for (const Synset& synset : synsets) {
        char offset[16];
        std::snprintf(offset, sizeof offset, "%08zu", data.size());
        data +=
            std::string(offset) + " 05 n 01 " + synset.lemma + " 0 000 | " + synset.gloss + "\n";
        index += synset.lemma + " n 1 0 1 0 " + offset + "  \n";
    }
    std::ofstream(folder / ("data." + pos)) << data;
    std::ofstream(folder / ("index." + pos)) << index;
}

TEST(MeaningsToolTest, ExplainsTheGamesWordsAndTheirInflectionsFromWordNet) {
    std::string pattern = (fs::temp_directory_path() / "glyphmoor-meanings-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path root = pattern;
    fs::create_directories(root / "wordnet");
    fs::create_directories(root / "words");
    writePart(root / "wordnet", "noun",
              {{"cat", "feline mammal; \"the cat purred\""},
               {"mouse", "small rodent"},
               {"ox", "bovine"}});
    writePart(root / "wordnet", "verb", {{"run", "move fast by using one's feet"}});
    std::ofstream(root / "wordnet" / "noun.exc") << "mice mouse\noxen ox\n";
    std::ofstream(root / "wordnet" / "verb.exc") << "running run\n";
    std::ofstream(root / "words" / "ca") << "cat\ncats\n";
    std::ofstream(root / "words" / "mi") << "mice\n";
    std::ofstream(root / "words" / "ox") << "oxen\n";
    std::ofstream(root / "words" / "ru") << "run\nrunning\nruns\n";
    std::ofstream(root / "words" / "zz") << "zzz\n";

    fs::path out = root / "meanings.txt";
    ASSERT_EQ(runQuietly({MEANINGS_TOOL, (root / "wordnet").string(), (root / "words").string(),
                          out.string()}),
              0);
    // Sorted; the example left out; an inflection points at its base when
    // the base is a line too, else carries the meaning itself.
    EXPECT_EQ(readFile(out), "cat\t(n.) feline mammal.\n"
                             "cats\t@cat\n"
                             "mice\t(n.) small rodent.\n"
                             "oxen\t(n.) bovine.\n"
                             "run\t(v.) move fast by using one's feet.\n"
                             "running\t@run\n"
                             "runs\t@run\n");

    // Without WordNet: an empty file, and the build goes on.
    ASSERT_EQ(runQuietly({MEANINGS_TOOL, (root / "none").string(), (root / "words").string(),
                          out.string()}),
              0);
    EXPECT_EQ(readFile(out), "");
    fs::remove_all(root);
}

} // namespace
