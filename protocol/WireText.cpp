/*
 * Helpers over RapidJSON that pass string lengths explicitly both ways, so a NUL inside a text
 * does not cut it short.
 */
#include "protocol/WireText.h"

void writeString(JsonWriter& writer, std::string_view text) {
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

const rapidjson::Value* findMember(const rapidjson::Value& object, const char* name) {
    // FindMember may only be called on an object, so any other value counts as lacking the member.
    if (!object.IsObject()) {
        return nullptr;
    }
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// A success may hold no text: callers check first for failure, then whether the optional is
// filled. A JSON null counts as present and fails as a non-string, even when not required.
Expected<std::optional<std::string>> readString(const rapidjson::Value& object, const char* name,
                                                size_t maxBytes, bool required) {
    using Result = Expected<std::optional<std::string>>;
    const rapidjson::Value* value = findMember(object, name);
    if (!value) {
        if (required) {
            return Result::failure(quotedName(name) + " is missing");
        }
        return Result(std::optional<std::string>());
    }
    if (!value->IsString()) {
        return Result::failure(quotedName(name) + " must be a string");
    }
    // The length is in bytes, not characters: with a limit of 64, 64 bytes pass and 65 fail.
    if (value->GetStringLength() > maxBytes) {
        return Result::failure(quotedName(name) + " is too long");
    }
    return Result(std::string(value->GetString(), value->GetStringLength()));
}

std::string quotedName(const char* name) {
    return std::string("\"") + name + "\"";
}
