/*
 * Hands incoming JSON text to a JSONObject, and writes trees of value objects back out as compact
 * JSON. Writing starts in textOfObject, which admits a dictionary or an array. From there
 * writeValue recurses through the members, passing one Writer along so that the output gathers in
 * a single buffer. Keys and string values go through writeString, which keeps the output valid
 * UTF-8.
 */
#include "net/JSONParser.h"

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/Integer.h"
#include "engine/Utf8.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// The first loop stops at the first invalid byte or at the end. Reaching the end means the text is
// sound and is written without a copy.
void writeString(Writer& writer, const std::string& text) {
    size_t i = 0;
    size_t length = 0;
    while (i < text.size() && (length = utf8SequenceLength(text, i)) > 0) {
        i += length;
    }
    if (i == text.size()) {
        writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        return;
    }
    // Text that did not come from a JSON reader (typed, or from a file) may
    // hold invalid bytes: each becomes U+FFFD so the output stays valid.
    std::string mended(text, 0, i);
    // Resumes where the first loop stopped, with the sound prefix already copied. For the bytes 61
    // FF 62, `i` is 1 here: FF is replaced, 62 is appended, and three characters come out.
    while (i < text.size()) {
        length = utf8SequenceLength(text, i);
        if (length > 0) {
            mended.append(text, i, length);
            i += length;
        } else {
            mended += "\xEF\xBF\xBD";
            // Steps over one byte, not a whole sequence, so sound text right after a bad byte is
            // kept.
            ++i;
        }
    }
    writer.String(mended.data(), static_cast<rapidjson::SizeType>(mended.size()));
}

// Must list the same kinds as the cases in writeValue: a kind accepted here but not handled there
// would leave a key without a value.
bool isWireKind(ValueKind kind) {
    return kind == ValueKind::Array || kind == ValueKind::Dictionary ||
           kind == ValueKind::Integer || kind == ValueKind::String;
}

// Writes `value` when it is of a kind the wire knows; other kinds are left
// out by the callers.
void writeValue(Writer& writer, Ref* value) {
    switch (value->getValueKind()) {
    case ValueKind::Array:
        writer.StartArray();
        for (Ref* element : *static_cast<Array*>(value)) {
            if (isWireKind(element->getValueKind())) {
                writeValue(writer, element);
            }
        }
        writer.EndArray();
        break;
    case ValueKind::Dictionary:
        writer.StartObject();
        for (const auto& [key, member] : *static_cast<Dictionary*>(value)) {
            // Tested before the key is written, because a key cannot be taken back once the writer
            // has it.
            if (isWireKind(member->getValueKind())) {
                writeString(writer, key);
                writeValue(writer, member.get());
            }
        }
        writer.EndObject();
        break;
    case ValueKind::Integer:
        writer.Int(static_cast<Integer*>(value)->getValue());
        break;
    case ValueKind::String:
        writeString(writer, static_cast<String*>(value)->getText());
        break;
    default:
        break;
    }
}

} // namespace

JSONObject* JSONParser::parserData(std::string_view text) {
    JSONObject* object = JSONObject::create();
    object->parserData(text);
    return object;
}

String* JSONParser::stringOfObject(Ref* value) {
    return String::create(textOfObject(value));
}

std::string JSONParser::textOfObject(Ref* value) {
    if (!valueCast<Array>(value) && !valueCast<Dictionary>(value)) {
        return {};
    }
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writeValue(writer, value);
    return std::string(buffer.GetString(), buffer.GetSize());
}
