#pragma once

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/Ref.h"
#include "engine/RefPtr.h"

#include <rapidjson/fwd.h>

#include <string_view>

// The result of reading one JSON document into value objects: a dictionary,
// an array, or nothing usable (text that is not a JSON object or array, a
// document whose first member is null, or one nested deeper than
// `kMaxDepth`). Callers check the two `is...JsonObject()` tests first.
//
// Objects become dictionaries, arrays become arrays, strings string objects,
// numbers integer objects (integer part, saturated to 32 bits), true and false
// the integers 1 and 0. A null inside an array is left out; a named null
// becomes an empty dictionary. Invalid UTF-8 is refused, and so is an escaped
// surrogate without its partner.
class JSONObject : public Ref {
public:
    // Deep enough for every message the game exchanges; bounds the recursion
    // so hostile input cannot exhaust the stack.
    static constexpr int kMaxDepth = 64;

    static JSONObject* create();
    bool init() { return true; }

    // Converts one document; the text may also end at its first NUL.
    void parserData(std::string_view text);
    // Converts one reader node (an object or an array); `isArray` decides
    // what an empty array becomes. Autoreleased; null when it cannot.
    Ref* parserNode(const rapidjson::Value& node, bool isArray);

    bool isDictionaryJsonObject() const { return dictionaryObject != nullptr; }
    bool isArrayJsonObject() const { return arrayObject != nullptr; }
    bool getIsArray() const { return isArray; }
    Dictionary* getDictionaryObject() const { return dictionaryObject.get(); }
    Array* getArrayObject() const { return arrayObject.get(); }

private:
    bool isArray = false;
    RefPtr<Dictionary> dictionaryObject;
    RefPtr<Array> arrayObject;
};
