#include "model/LetterDraw.h"

#include "rules/BoardRules.h"

#include <cstdlib>
#include <string>

String* LetterDraw::randomLetters() {
    std::string letters;
    letters.reserve(rules::kTileCount);
    for (int i = 0; i < rules::kTileCount; ++i) {
        // lrand48 is never seeded: every run draws the same boards.
        long x = lrand48();
        letters += rules::kLetterTable[static_cast<size_t>((100LL * x) >> 31)];
    }
    return String::create(letters);
}
