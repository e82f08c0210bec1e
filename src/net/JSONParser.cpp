#include "net/JSONParser.h"

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/Integer.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// Length of the valid UTF-8 sequence at `at`, or 0 when it is not one
// (overlong forms, surrogates and values past U+10FFFF included).
size_t sequenceLength(const std::string& text, size_t at) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[at + k]); };
    unsigned char c = byte(0);
    if (c < 0x80) {
        return 1;
    }
    size_t length = (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || at + length > text.size()) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) {
            return 0;
        }
    }
    unsigned char next = byte(1);
    bool bad = c == 0xC0 || c == 0xC1 || c > 0xF4 || (c == 0xE0 && next < 0xA0) ||
               (c == 0xED && next >= 0xA0) || (c == 0xF0 && next < 0x90) ||
               (c == 0xF4 && next >= 0x90);
    return bad ? 0 : length;
}

void writeString(Writer& writer, const std::string& text) {
    size_t i = 0;
    size_t length = 0;
    while (i < text.size() && (length = sequenceLength(text, i)) > 0) {
        i += length;
    }
    if (i == text.size()) {
        writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
        return;
    }
    // Text that did not come from a JSON reader (typed, or from a file) may
    // hold invalid bytes: each becomes U+FFFD so the output stays valid.
    std::string mended(text, 0, i);
    while (i < text.size()) {
        length = sequenceLength(text, i);
        if (length > 0) {
            mended.append(text, i, length);
            i += length;
        } else {
            mended += "\xEF\xBF\xBD";
            ++i;
        }
    }
    writer.String(mended.data(), static_cast<rapidjson::SizeType>(mended.size()));
}

// Writes `value` when it is of a kind the wire knows; returns false (and
// writes nothing) otherwise.
bool writeValue(Writer& writer, Ref* value);

void writeArray(Writer& writer, const Array& array) {
    writer.StartArray();
    for (Ref* element : array) {
        writeValue(writer, element);
    }
    writer.EndArray();
}

void writeDictionary(Writer& writer, const Dictionary& dictionary) {
    writer.StartObject();
    for (const auto& [key, value] : dictionary) {
        Ref* member = value.get();
        if (dynamic_cast<Array*>(member) || dynamic_cast<Dictionary*>(member) ||
            dynamic_cast<Integer*>(member) || dynamic_cast<String*>(member)) {
            writeString(writer, key);
            writeValue(writer, member);
        }
    }
    writer.EndObject();
}

bool writeValue(Writer& writer, Ref* value) {
    if (auto* array = dynamic_cast<Array*>(value)) {
        writeArray(writer, *array);
    } else if (auto* dictionary = dynamic_cast<Dictionary*>(value)) {
        writeDictionary(writer, *dictionary);
    } else if (auto* integer = dynamic_cast<Integer*>(value)) {
        writer.Int(integer->getValue());
    } else if (auto* string = dynamic_cast<String*>(value)) {
        writeString(writer, string->getText());
    } else {
        return false;
    }
    return true;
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
    if (!dynamic_cast<Array*>(value) && !dynamic_cast<Dictionary*>(value)) {
        return {};
    }
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writeValue(writer, value);
    return std::string(buffer.GetString(), buffer.GetSize());
}
