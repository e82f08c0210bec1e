#include "net/JSONObject.h"

#include "engine/Integer.h"
#include "engine/String.h"

#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <limits>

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

int32_t integerPart(const rapidjson::Value& number) {
    if (number.IsInt()) {
        return number.GetInt();
    }
    if (number.IsInt64()) {
        return saturate(number.GetInt64());
    }
    if (number.IsUint64()) {
        return std::numeric_limits<int32_t>::max();
    }
    double truncated = std::trunc(number.GetDouble());
    if (truncated >= 2147483647.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (truncated <= -2147483648.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(truncated);
}

} // namespace

JSONObject* JSONObject::create() {
    return createAutoreleased<JSONObject>();
}

void JSONObject::parserData(std::string_view text) {
    // Stop at an embedded NUL, as a C string reader would.
    size_t end = text.find('\0');
    if (end != std::string_view::npos) {
        text = text.substr(0, end);
    }
    rapidjson::Document document;
    // Iterative parsing keeps deeply nested input off the call stack.
    document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(
        text.data(), text.size());
    if (document.HasParseError() || !(document.IsObject() || document.IsArray())) {
        return;
    }
    bool hasChildren = document.IsObject() ? !document.ObjectEmpty() : !document.Empty();
    if (hasChildren) {
        const rapidjson::Value& first =
            document.IsObject() ? document.MemberBegin()->value : document[0];
        if (first.IsNull()) {
            return;
        }
    }
    Ref* result = parserNode(document, false, 0);
    if (!result) {
        return;
    }
    if (document.IsArray() && hasChildren) {
        isArray = true;
        arrayObject = static_cast<Array*>(result);
    } else {
        dictionaryObject = static_cast<Dictionary*>(result);
    }
}

Ref* JSONObject::parserNode(const rapidjson::Value& node, bool asArray) {
    return parserNode(node, asArray, 0);
}

Ref* JSONObject::parserNode(const rapidjson::Value& node, bool asArray, int depth) {
    if (depth >= kMaxDepth) {
        return nullptr;
    }
    // A container is made only for the kind that is returned: a JSON object
    // always gives a dictionary, an array gives an array unless it is empty
    // and the caller asked for a dictionary.
    auto valueOf = [&](const rapidjson::Value& child, bool& failed) -> Ref* {
        switch (child.GetType()) {
        case rapidjson::kObjectType:
        case rapidjson::kArrayType: {
            Ref* nested = parserNode(child, child.IsArray(), depth + 1);
            failed = nested == nullptr;
            return nested;
        }
        case rapidjson::kStringType:
            return String::create(std::string_view(child.GetString(), child.GetStringLength()));
        case rapidjson::kNumberType:
            return Integer::create(integerPart(child));
        case rapidjson::kTrueType:
            return Integer::create(1);
        case rapidjson::kFalseType:
            return Integer::create(0);
        case rapidjson::kNullType:
            break;
        }
        return nullptr;
    };
    bool failed = false;
    if (node.IsObject()) {
        Dictionary* dictionary = Dictionary::create();
        dictionary->reserve(node.MemberCount());
        for (auto member = node.MemberBegin(); member != node.MemberEnd() && !failed; ++member) {
            Ref* value =
                member->value.IsNull() ? Dictionary::create() : valueOf(member->value, failed);
            dictionary->setObject(
                value, std::string_view(member->name.GetString(), member->name.GetStringLength()));
        }
        return failed ? nullptr : dictionary;
    }
    if (node.Empty() && !asArray) {
        return Dictionary::create();
    }
    Array* array = Array::create();
    array->reserve(node.Size());
    for (const rapidjson::Value& element : node.GetArray()) {
        array->addObject(valueOf(element, failed));
        if (failed) {
            return nullptr;
        }
    }
    return array;
}
