#pragma once

// How tile states and a turn's tiles are written in a database column, the
// same in every backend: states as 25 digits, tiles as "0,1,2".

#include "StoredMatch.h"

#include <string>
#include <vector>

std::string encodeStates(const TileStates& states);
// False when the text is not 25 digits from 0 to 4.
bool decodeStates(const std::string& text, TileStates& states);

std::string encodeTiles(const std::vector<int>& tiles);
bool decodeTiles(const std::string& text, std::vector<int>& tiles);
