#pragma once

// The JSON text of the protocol at its smallest: writing a string, finding
// a member, reading a string member with a clear message when it is
// missing, of the wrong type or too long. The server, the bot and the tests
// all read and write messages with these.

#include "base/Expected.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <optional>
#include <string>
#include <string_view>

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void writeString(JsonWriter& writer, std::string_view text);

// The member `name` of `object`, or null when absent.
const rapidjson::Value* findMember(const rapidjson::Value& object, const char* name);

// A string member no longer than `maxBytes`; `required` decides whether a
// missing one is an error or an empty optional.
Expected<std::optional<std::string>> readString(const rapidjson::Value& object, const char* name,
                                                size_t maxBytes, bool required);

// A member's name as the error messages quote it: "name".
std::string quotedName(const char* name);
