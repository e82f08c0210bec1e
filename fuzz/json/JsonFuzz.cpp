// Any bytes through the reader, and whatever it accepts back through the
// writer and the reader again: the second reading must give the same text.
// What the reader accepts the library's own validating parse accepts too, and
// converting that parse's tree node by node gives the same values.

#include "engine/AutoreleasePool.h"
#include "net/JSONParser.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

Ref* resultOf(JSONObject* json) {
    return json->isArrayJsonObject() ? static_cast<Ref*>(json->getArrayObject())
                                     : static_cast<Ref*>(json->getDictionaryObject());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    AutoreleasePool pool;
    std::string text(reinterpret_cast<const char*>(data), size);
    Ref* result = resultOf(JSONParser::parserData(text));
    if (!result) {
        return 0;
    }
    std::string once = JSONParser::textOfObject(result);
    if (JSONParser::textOfObject(resultOf(JSONParser::parserData(once))) != once) {
        std::abort();
    }

    rapidjson::Document document;
    document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag>(
        text.c_str());
    if (document.HasParseError()) {
        std::abort();
    }
    // The whole document read node by node: an empty array at the top is a
    // dictionary there too.
    Ref* byNode = JSONObject::create()->parserNode(document, false);
    if (JSONParser::textOfObject(byNode) != once) {
        std::abort();
    }
    return 0;
}
