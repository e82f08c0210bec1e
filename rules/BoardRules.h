#pragma once

// The board rules on plain standard types. The client's tile and board
// classes and the server's turn check both call these, so the two can never
// disagree on a rule.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rules {

constexpr int kBoardSide = 5;
constexpr int kTileCount = kBoardSide * kBoardSide;

// Where tile `index` sits: tile 0 is bottom left, rows go up.
constexpr int columnOf(int index) {
    return index % kBoardSide;
}
constexpr int rowOf(int index) {
    return index / kBoardSide;
}

// The letter table: a letter's share is its chance of being drawn for a
// tile, by the game and the practice bot alike.
constexpr std::string_view kLetterTable =
    "AAAAAAAACCCCBBEEEEEEEEEEEDDDGGGFIIIIIIIIIHHKMMMLLLLLOOOOOOONNNNNNNPPPSSSSSSSSSSRRRRRRRUUUT"
    "TTTTTTWVYY";

// Tile states as stored in a match's letter stats.
enum TileState : int {
    kNeutral = 0,
    kOwn = 1,
    kOwnProtected = 2,
    kOpp = 3,
    kOppProtected = 4,
};

// The orthogonal neighbours of tile `index` in the fixed order left, right,
// up, down. Empty for an index off the
// board.
std::vector<int> neighborsOf(int index);

// True when both states belong to the same owner class (0 only matches 0).
bool sameOwnerClass(int a, int b);

// The state a tile should have given its own state and its neighbours'
// states, examined in order: protected when every neighbour has the same
// owner class, unprotected otherwise. 0 and values outside 0..4 are kept.
int protectionFor(int state, std::span<const int> neighborStates);

// Recomputes protection of every tile in index order, in place. States of
// a board with a size other than 25 are left alone.
void applyProtection(std::span<int> states);

// What a tile of a played word becomes for the player who played it:
// neutral and the opponent's unprotected tiles are won, the rest stay.
int capturedState(int state);

// Capture every tile of the word (indexes outside the board are ignored),
// then recompute protection: one whole turn on board-side states.
void applyWord(std::span<int> states, std::span<const int> indexes);

// 1 <-> 3 and 2 <-> 4; the view of the other player.
int otherSide(int state);
void swapSides(std::span<int> states);

// True when `word` occurs as a contiguous, case-sensitive run inside any of
// the earlier words, equality included.
bool isContainedInAny(std::string_view word, std::span<const std::string> earlier);

// Number of tiles each side owns.
struct Score {
    int own = 0;
    int opp = 0;
};
Score countScore(std::span<const int> states);

// What one tile joining a played word changes in each side's score (the
// score preview of a word being spelled); taking it back undoes the change.
Score captureGain(int state);

// No neutral tile left (an empty board counts as finished).
bool isFinished(std::span<const int> states);

} // namespace rules
