// The dictionary and the letter draw, as the screens have always asked the
// data centre for them.

#include "net/GameDataCenter.h"

#include "model/LetterDraw.h"
#include "model/WordLookup.h"

bool GameDataCenter::checkWordExsist(const String* word) {
    return WordLookup::contains(word);
}

std::string GameDataCenter::UpToLow(std::string_view text) {
    return WordLookup::lowerCase(text);
}

String* GameDataCenter::randomLetters() {
    return LetterDraw::randomLetters();
}
