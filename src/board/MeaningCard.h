#pragma once

// Played words a player can press to read what they mean: buttons
// "Meaning of WORD" under the played-words card and the summary, and the
// card one of them opens. The meanings come from the game's own meanings
// file (model/WordMeanings.h), never the network.

#include "model/GameMatch.h"
#include "ui/GameAlertView.h"

#include <string>
#include <vector>

// The first button index of the meaning buttons; the rest follow.
constexpr int kFirstMeaningButton = 10;
// No more buttons than a card shows on the smallest screen.
constexpr size_t kMostMeaningButtons = 6;

// The words played in the match, turn by turn as the played-words card
// shows them (the player's first); passes left out.
std::vector<std::string> getPlayedWordsInTurns(const GameMatch* match, const String* selfID);
// The words that get a button: each word once, the most recently played
// first, at most kMostMeaningButtons. `words` in the order they were played.
std::vector<std::string> getMeaningWords(const std::vector<std::string>& words);
void appendMeaningButtons(GameAlertView* view, const std::vector<std::string>& meaningWords);
// The word of meaning button `pressedIndex`; empty for any other index.
std::string getPressedMeaningWord(const std::vector<std::string>& meaningWords, int pressedIndex);

// Uid "word_meaning_view": the word as its title, its meaning or "No
// definition found", and "Close".
GameAlertView* makeMeaningCard(const std::string& word);
