#pragma once

// The user and match dictionaries as they travel: written from stored
// records, and read from requests with a clear message for every member
// that is missing or of the wrong type.

#include "StoredMatch.h"
#include "StoredUser.h"
#include "SubmittedMatch.h"
#include "base/Expected.h"
#include "protocol/WireText.h"

#include <string>
#include <string_view>
#include <vector>

// {"user_id": ..., "user_data": {"nickname": ...}}
void writeUser(JsonWriter& writer, const StoredUser& user);

// The match dictionary, plus "state" ("waiting", "running", "finished" or
// "left"), "left_by" (who left a left match) and, while its clock runs,
// "move_time_left" (whole seconds the player to move has from `now`), which
// older clients ignore. `players` are the match's players in seat order.
void writeMatch(JsonWriter& writer, const StoredMatch& match,
                const std::vector<StoredUser>& players, int64_t now);

const char* getStateName(MatchState state);

// A nickname: 1 to kMaxNicknameBytes bytes of text without control characters.
Expected<std::string> readNickname(const rapidjson::Value& user);

// The members of a submitted match that a turn may touch.
Expected<SubmittedMatch> readSubmittedMatch(const rapidjson::Value& match);

// 25 capital letters A-Z.
bool isBoardLetters(std::string_view letters);
