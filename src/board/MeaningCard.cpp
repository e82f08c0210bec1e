/*
 * Collects the words played in a match, picks the ones that get a button, turns a pressed button
 * back into its word and builds the card with that word's meaning. A word's place in the picked
 * list is the link between the steps: it sets the button's index and later finds the word again,
 * so adding the buttons and reading a press need the same list in the same order.
 */
#include "board/MeaningCard.h"

#include "model/WordMeanings.h"
#include "ui/AlertText.h"

#include <algorithm>

// Both lists are read in step, one word from each side per turn: {CAT, ""} and {TAC, DOG} give
// CAT, TAC, DOG. A null match gives an empty result.
std::vector<std::string> getPlayedWordsInTurns(const GameMatch* match, const String* selfID) {
    std::vector<std::string> words;
    Array* mine = match ? match->getOwnPlayedWords(selfID) : nullptr;
    Array* theirs = match ? match->getOppPlayedWords(selfID) : nullptr;
    size_t count = std::max(mine ? mine->count() : 0, theirs ? theirs->count() : 0);
    for (size_t i = 0; i < count; ++i) {
        for (Array* side : {mine, theirs}) {
            if (auto* word = side ? valueCast<String>(side->objectAtIndex(i)) : nullptr) {
                if (word->length() > 0) {
                    words.push_back(word->getText());
                }
            }
        }
    }
    return words;
}

// Walks back from the last word, so CAT, DOG, CAT, TAC gives TAC, CAT, DOG.
std::vector<std::string> getMeaningWords(const std::vector<std::string>& words) {
    std::vector<std::string> chosen;
    for (auto word = words.rbegin(); word != words.rend() && chosen.size() < kMostMeaningButtons;
         ++word) {
        if (!word->empty() && std::find(chosen.begin(), chosen.end(), *word) == chosen.end()) {
            chosen.push_back(*word);
        }
    }
    return chosen;
}

void appendMeaningButtons(GameAlertView* view, const std::vector<std::string>& meaningWords) {
    for (size_t i = 0; i < meaningWords.size(); ++i) {
        view->appendOtherbutton(alertButton(("Meaning of " + meaningWords[i]).c_str(),
                                            kFirstMeaningButton + static_cast<int>(i)));
    }
}

// Index 11 is position 1, the second word; index 0 comes out as -10 and gives the empty string.
std::string getPressedMeaningWord(const std::vector<std::string>& meaningWords, int pressedIndex) {
    int at = pressedIndex - kFirstMeaningButton;
    return at >= 0 && static_cast<size_t>(at) < meaningWords.size() ? meaningWords[at] : "";
}

GameAlertView* makeMeaningCard(const std::string& word) {
    GameAlertView* view = GameAlertView::create();
    view->setUID(String::create("word_meaning_view"));
    view->appendTitle(alertText(word.c_str(), 25, "#000000", "androgynetb.ttf"), false);
    std::string meaning = WordMeanings::fromResources().findMeaning(word);
    view->appendMessage(
        alertText(meaning.empty() ? kNoDefinitionText : meaning.c_str(), 17, "#000000", nullptr),
        false);
    view->setCancelButton(alertButton("Close", 0));
    return view;
}
