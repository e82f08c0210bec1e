#include "net/JSONObject.h"

#include "engine/Integer.h"
#include "engine/String.h"

#include <rapidjson/document.h>
#include <rapidjson/reader.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

int32_t saturate(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

int32_t integerPart(double number) {
    double truncated = std::trunc(number);
    if (truncated >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (truncated <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(truncated);
}

// The reader turns an escaped lone surrogate (\udc00, or \ud800 before
// something else) into the bytes ED A0..BF; the input itself is validated, so
// those bytes come only from such an escape. Text holding one could not be
// written back as it was read, so it is refused like invalid UTF-8.
bool holdsLoneSurrogate(const char* text, size_t length) {
    const char* end = text + length;
    for (const char* at = text;
         (at = static_cast<const char*>(std::memchr(at, 0xED, static_cast<size_t>(end - at))));
         ++at) {
        if (at + 1 < end && static_cast<unsigned char>(at[1]) >= 0xA0) {
            return true;
        }
    }
    return false;
}

// Whether the text may hold an escaped surrogate (a \uD800 to \uDFFF) at
// all; most messages have no escape, and their strings need no check.
bool mayEscapeSurrogates(std::string_view text) {
    for (size_t at = text.find('\\'); at != std::string_view::npos; at = text.find('\\', at + 1)) {
        if (at + 3 < text.size() && text[at + 1] == 'u' && (text[at + 2] | 0x20) == 'd') {
            return true;
        }
        ++at; // the escaped character is not the start of another escape
    }
    return false;
}

// Builds value objects straight from the reader's events, with no document
// tree in between. Members and elements wait on one shared stack until their
// container closes, so each container is made once at its final size. Every
// value on the stack holds one reference; whatever is left when the reading
// stops early is released.
class ValueBuilder {
public:
    // `refuseFirstNull`: a document whose first member or element is null
    // gives nothing. `checkSurrogates`: the text may hold escaped surrogates.
    ValueBuilder(bool asArray, bool refuseFirstNull, bool checkSurrogates)
        : topAsArray(asArray), refuseFirstNull(refuseFirstNull), checkSurrogates(checkSurrogates) {}
    ValueBuilder(const ValueBuilder&) = delete;
    ValueBuilder& operator=(const ValueBuilder&) = delete;
    ~ValueBuilder() {
        for (Ref* value : values) {
            value->release();
        }
    }

    // The converted top container, handed over with its one reference; null
    // when the reading failed or the document is not a container.
    Ref* takeResult() {
        if (values.size() != 1 || !frames.empty()) {
            return nullptr;
        }
        Ref* result = values.back();
        values.clear();
        return result;
    }

    bool Null() {
        if (frames.empty() ||
            (refuseFirstNull && frames.size() == 1 && values.size() == frames.back().firstValue)) {
            return false;
        }
        // A named null is an empty dictionary; an unnamed one is left out.
        if (frames.back().isObject) {
            values.push_back(new Dictionary());
        }
        return true;
    }
    bool Bool(bool value) { return share(Integer::create(value ? 1 : 0)); }
    bool Int(int value) { return share(Integer::create(value)); }
    bool Uint(unsigned value) { return share(Integer::create(saturate(value))); }
    bool Int64(int64_t value) { return share(Integer::create(saturate(value))); }
    bool Uint64(uint64_t) { return share(Integer::create(std::numeric_limits<int32_t>::max())); }
    bool Double(double value) { return share(Integer::create(integerPart(value))); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return false; }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        if (frames.empty() || (checkSurrogates && holdsLoneSurrogate(text, length))) {
            return false;
        }
        auto* string = new ::String();
        string->init(std::string_view(text, length));
        values.push_back(string);
        return true;
    }
    // The reader's text stays in place for the whole reading, so names are
    // kept as views into it.
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        if (checkSurrogates && holdsLoneSurrogate(text, length)) {
            return false;
        }
        keys.emplace_back(text, length);
        return true;
    }
    bool StartObject() { return open(true); }
    bool EndObject(rapidjson::SizeType) {
        Frame frame = frames.back();
        frames.pop_back();
        auto* dictionary = new Dictionary();
        size_t count = values.size() - frame.firstValue;
        dictionary->reserve(count);
        const std::string_view* names = keys.data() + keys.size() - count;
        for (size_t i = 0; i < count; ++i) {
            Ref* value = values[frame.firstValue + i];
            dictionary->setObject(value, names[i]);
            value->release();
        }
        values.resize(frame.firstValue);
        keys.resize(keys.size() - count);
        values.push_back(dictionary);
        return true;
    }
    bool StartArray() { return open(false); }
    bool EndArray(rapidjson::SizeType elementCount) {
        Frame frame = frames.back();
        frames.pop_back();
        // Only the top decides an empty array's kind.
        if (frames.empty() && elementCount == 0 && !topAsArray) {
            values.push_back(new Dictionary());
            return true;
        }
        auto* array = new Array();
        array->reserve(values.size() - frame.firstValue);
        for (size_t i = frame.firstValue; i < values.size(); ++i) {
            array->addObject(values[i]);
            values[i]->release();
        }
        values.resize(frame.firstValue);
        values.push_back(array);
        return true;
    }

private:
    struct Frame {
        size_t firstValue;
        bool isObject;
    };

    // Places a value someone else owns (a shared or autoreleased integer).
    bool share(Ref* value) {
        if (frames.empty()) {
            return false; // a bare number is not a document
        }
        value->retain();
        values.push_back(value);
        return true;
    }

    bool open(bool isObject) {
        if (frames.size() >= JSONObject::kMaxDepth) {
            return false;
        }
        frames.push_back({values.size(), isObject});
        return true;
    }

    bool topAsArray;
    bool refuseFirstNull;
    bool checkSurrogates;
    std::vector<Frame> frames;
    std::vector<Ref*> values;
    std::vector<std::string_view> keys;
};

// Recursive reading is bounded by the builder's depth limit, and faster.
constexpr unsigned kReadFlags = rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag;

} // namespace

JSONObject* JSONObject::create() {
    return createAutoreleased<JSONObject>();
}

void JSONObject::parserData(std::string_view text) {
    // Read in place, from a copy that ends at the first NUL as a C string
    // reader would.
    std::string copy(text.substr(0, text.find('\0')));
    ValueBuilder builder(false, true, mayEscapeSurrogates(copy));
    rapidjson::InsituStringStream stream(copy.data());
    rapidjson::Reader reader;
    if (reader.Parse<kReadFlags>(stream, builder).IsError()) {
        return;
    }
    Ref* result = builder.takeResult();
    if (!result) {
        return;
    }
    if (Array* array = valueCast<Array>(result)) {
        isArray = true;
        arrayObject = array;
    } else {
        dictionaryObject = static_cast<Dictionary*>(result);
    }
    result->release();
}

Ref* JSONObject::parserNode(const rapidjson::Value& node, bool asArray) {
    if (!node.IsObject() && !node.IsArray()) {
        return nullptr;
    }
    ValueBuilder builder(asArray, false, true);
    if (!node.Accept(builder)) {
        return nullptr;
    }
    Ref* result = builder.takeResult();
    return result ? result->autorelease() : nullptr;
}
