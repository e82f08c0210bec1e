#pragma once

#include "engine/Ref.h"
#include "engine/String.h"
#include "net/JSONObject.h"

#include <string>
#include <string_view>

// Converts between JSON text and trees of value objects.
class JSONParser {
public:
    // Reads one document (see JSONObject for the mapping). Autoreleased.
    static JSONObject* parserData(std::string_view text);

    // Compact JSON text of a dictionary or an array, members in the
    // dictionary's order; kinds other than dictionaries, arrays, strings and
    // integers are left out. Empty text when `value` is not a container.
    static String* stringOfObject(Ref* value);
    // The same text as a plain string, for callers that only send it on.
    static std::string textOfObject(Ref* value);
};
