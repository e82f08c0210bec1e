#pragma once

// Requests exactly as the game client writes them, and the client's side of
// a turn: append the entry, name the last player, apply the rules in the
// mover's view and send the states in the first player's view.

#include <rapidjson/document.h>

#include <cstddef>

#include <string>
#include <vector>

namespace client {

rapidjson::Document parse(const std::string& text);
std::string toText(const rapidjson::Value& value);

std::string loginNew(int msgId, const std::string& nickname);
std::string loginAs(int msgId, const std::string& userId);
std::string changeProfile(int msgId, const std::string& userId, const std::string& nickname);
std::string createAuto(int msgId, const std::string& userId, const std::string& letters);
std::string createWith(int msgId, const std::string& userId, const std::string& opponentId,
                       const std::string& letters);
std::string getMatches(int msgId, const std::string& userId);
std::string leave(int msgId, const std::string& userId, const rapidjson::Value& match);
std::string pushResponse(int msgId, const std::string& userId, const std::string& pushId);

// The match with the user's turn recorded, as the board sends it. `tiles`
// empty and `word` empty make a pass.
rapidjson::Document playTurn(const rapidjson::Value& match, const std::string& userId,
                             const std::string& word, const std::vector<int>& tiles);
std::string submit(int msgId, const std::string& userId, const rapidjson::Value& match);

// The tiles of `word` on the board: for each letter the first unused tile
// with it, neutral tiles (state 0 in `states`) first; empty when the board
// cannot spell it.
std::vector<int> tilesFor(const std::string& letters, const std::string& word,
                          const std::vector<int>& states = {});

// Turns played in the match, passes included.
size_t turnsIn(const rapidjson::Value& match);

// The match's "letter_stats".
std::vector<int> statesOf(const rapidjson::Value& match);

} // namespace client
