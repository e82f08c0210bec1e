// Any bytes through the reader, and whatever it accepts back through the
// writer and the reader again: the second reading must give the same text.

#include "engine/AutoreleasePool.h"
#include "net/JSONParser.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AutoreleasePool pool;
    std::string text(reinterpret_cast<const char*>(data), size);
    JSONObject* json = JSONParser::parserData(text);
    Ref* result = json->isArrayJsonObject() ? static_cast<Ref*>(json->getArrayObject())
                                            : static_cast<Ref*>(json->getDictionaryObject());
    if (!result) {
        return 0;
    }
    std::string once = JSONParser::textOfObject(result);
    JSONObject* again = JSONParser::parserData(once);
    Ref* second = again->isArrayJsonObject() ? static_cast<Ref*>(again->getArrayObject())
                                             : static_cast<Ref*>(again->getDictionaryObject());
    if (JSONParser::textOfObject(second) != once) {
        std::abort();
    }
    return 0;
}
