#pragma once

// The user and match dictionaries as they travel: written from stored
// records, and read from requests with a clear message for every member
// that is missing or of the wrong type.

#include "Expected.h"
#include "StoredMatch.h"
#include "StoredUser.h"
#include "SubmittedMatch.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <string_view>
#include <vector>

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void writeString(JsonWriter& writer, std::string_view text);

// {"user_id": ..., "user_data": {"nickname": ...}}
void writeUser(JsonWriter& writer, const StoredUser& user);

// The match dictionary, plus "state" ("waiting", "running", "finished" or
// "left"), which the clients may ignore. `players` are the match's players
// in seat order.
void writeMatch(JsonWriter& writer, const StoredMatch& match,
                const std::vector<StoredUser>& players);

const char* getStateName(MatchState state);

// The member `name` of `object`, or null when absent.
const rapidjson::Value* findMember(const rapidjson::Value& object, const char* name);

// A string member no longer than `maxBytes`; `required` decides whether a
// missing one is an error or an empty optional.
Expected<std::optional<std::string>> readString(const rapidjson::Value& object, const char* name,
                                                size_t maxBytes, bool required);

// A nickname: 1 to kMaxNicknameBytes bytes of text without control characters.
Expected<std::string> readNickname(const rapidjson::Value& user);

// The members of a submitted match that a turn may touch.
Expected<SubmittedMatch> readSubmittedMatch(const rapidjson::Value& match);

// 25 capital letters A-Z.
bool isBoardLetters(std::string_view letters);
