#pragma once

class GameMatch;

// Whether a match from a list reply should replace the one a board holds.
// Only news counts: a listed copy equal to the board's (the usual case after
// a reconnection) would only drop the word being spelled and note a move
// nobody made. While the board's turn waits for the server's reply
// (`turnInFlight`), a copy with fewer turns is from before that turn; once
// the reply came, it is the server's record and wins. The tile states are
// not compared: they follow from the turns, and the two copies hold them
// from different sides.
bool isListedMatchNews(const GameMatch* shown, const GameMatch* listed, bool turnInFlight);
