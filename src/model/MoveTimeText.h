#pragma once

#include <string>

class GameMatch;
class String;

// How long a player has for a move, in the largest unit that is whole:
// "2 days left", "18 hours left", "1 hour left", under an hour in minutes
// ("45 minutes left", "1 minute left").
std::string describeMoveTimeLeft(double seconds);

// "Your move against Bob: 18 hours left", for the reminder of a match whose
// move is `selfID`'s; "Your move: ..." when the opponent has no name.
std::string describeMoveReminder(const GameMatch* match, const String* selfID);
