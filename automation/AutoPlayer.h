#pragma once

#include "base/Expected.h"
#include "bot/WordFinder.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

class MatchDirector;

// Plays the board by itself, through the same touches a person would use:
// on its turn it chooses a word as the practice bot does, taps its tiles and
// the submit button, and reports each turn on standard output. The headless
// demo runs two of these against each other.
class AutoPlayer {
public:
    using SaveShot = std::function<Outcome(const std::string& path)>;

    // Shots of the board go into `shotsDir` (none when empty); `quit` ends
    // the program once the match is over.
    AutoPlayer(std::string name, std::string shotsDir, SaveShot saveShot,
               std::function<void()> quit);

    // Once a frame, before the frame runs.
    void step();
    // The board on the running scene, or null.
    static MatchDirector* getRunningBoard();

private:
    enum class Phase { Idle, Tapping, Submitted, Finished };

    // Every word of the word lists found through the search paths.
    static std::vector<std::string> loadDictionary();
    void takeTurn(MatchDirector* board);
    void reportTurns(MatchDirector* board);
    void shot(const std::string& what);

    std::string name;
    std::string shotsDir;
    SaveShot saveShot;
    std::function<void()> quit;
    WordFinder finder;
    // Never seeded from outside: the chooser weighs every candidate, so
    // nothing depends on it.
    std::mt19937 random;
    // Pending touches: (frame to act on, down or up, point).
    struct Tap {
        float x;
        float y;
        // The board tile aimed at, or -1 for a button.
        int tile = -1;
    };
    std::vector<Tap> taps;
    size_t tapStep = 0;
    // Frames the next tile has waited for another to leave its place.
    int framesCovered = 0;
    Phase phase = Phase::Idle;
    int shotNumber = 0;
    size_t reportedTurns = 0;
    // Own entries of the match before the turn being made: the turn is in
    // when there are more, even if the opponent has answered already.
    size_t ownTurnsBefore = 0;
    // The board's last submit before the turn, and frames since the taps
    // ended without a new one.
    uint32_t submitBefore = 0;
    int framesUnsent = 0;
    int framesToWait = 0;
    bool finalShotDue = false;
};
