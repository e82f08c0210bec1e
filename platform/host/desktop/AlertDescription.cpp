/*
 * Turns an alert's JSON text into an AlertDescription, and the player's choice back into JSON. The
 * parser handles the top level and hands runs and buttons down to small readers, which fetch
 * single members with a fallback. Only text that is not a JSON object fails as a whole; a wrong
 * member below that level takes its default. RapidJSON allows a member lookup only on an object,
 * so the type is checked before each descent.
 */
#include "host/desktop/AlertDescription.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>

namespace {

using Value = rapidjson::Value;

constexpr int kMaxSize = 200;

std::string textMember(const Value& object, const char* name, std::string fallback = {}) {
    auto found = object.FindMember(name);
    if (found == object.MemberEnd() || !found->value.IsString()) {
        return fallback;
    }
    // Built from the stored length, so a null character inside the JSON string does not cut it
    // short.
    return std::string(found->value.GetString(), found->value.GetStringLength());
}

int intMember(const Value& object, const char* name, int fallback) {
    auto found = object.FindMember(name);
    if (found == object.MemberEnd()) {
        return fallback;
    }
    if (found->value.IsInt()) {
        return found->value.GetInt();
    }
    // Numbers that do not fit an int come through here: 20.7 is cut to 20, and 3000000000 is held
    // at 1000000000, because casting a double outside int's range is undefined.
    if (found->value.IsNumber()) {
        double value = found->value.GetDouble();
        return value > 1e9 ? 1000000000 : value < -1e9 ? -1000000000 : static_cast<int>(value);
    }
    return fallback;
}

AlertDescription::Run readRun(const Value& value) {
    AlertDescription::Run run;
    if (!value.IsObject()) {
        return run;
    }
    run.content = textMember(value, "content");
    run.font = textMember(value, "font");
    run.color = textMember(value, "color");
    run.shape = intMember(value, "shape", 0);
    // Without a size the run keeps its default of 40; 0 becomes 1 and 500 becomes 200.
    run.size = std::clamp(intMember(value, "size", run.size), 1, kMaxSize);
    return run;
}

std::vector<AlertDescription::Run> readRuns(const Value& object, const char* name) {
    std::vector<AlertDescription::Run> runs;
    auto found = object.FindMember(name);
    if (found != object.MemberEnd() && found->value.IsArray()) {
        for (const Value& item : found->value.GetArray()) {
            // Items that are not objects are dropped, and the rest keep their order.
            if (item.IsObject()) {
                runs.push_back(readRun(item));
            }
        }
    }
    return runs;
}

AlertDescription::Button readButton(const Value& value) {
    AlertDescription::Button button;
    if (!value.IsObject()) {
        return button;
    }
    button.index = intMember(value, "index", 0);
    // Without a "string" object the text stays unset, which is how a button without text is told
    // from one whose text is empty.
    auto text = value.FindMember("string");
    if (text != value.MemberEnd() && text->value.IsObject()) {
        button.text = readRun(text->value);
    }
    return button;
}

} // namespace

Expected<AlertDescription> AlertDescription::parse(std::string_view json) {
    using Result = Expected<AlertDescription>;
    rapidjson::Document document;
    // The length is passed along because a string_view need not end in a null character.
    document.Parse(json.data(), json.size());
    if (document.HasParseError()) {
        return Result::failure(std::string("not JSON: ") +
                               rapidjson::GetParseError_En(document.GetParseError()) +
                               " at offset " + std::to_string(document.GetErrorOffset()));
    }
    if (!document.IsObject()) {
        return Result::failure("not a JSON object");
    }
    AlertDescription result;
    result.uuid = textMember(document, "uuid", result.uuid);
    auto cancel = document.FindMember("cancel_button");
    if (cancel != document.MemberEnd()) {
        result.cancelButton = readButton(cancel->value);
    }
    result.titles = readRuns(document, "title");
    result.messages = readRuns(document, "message");
    auto others = document.FindMember("other_buttons");
    if (others != document.MemberEnd() && others->value.IsArray()) {
        for (const Value& item : others->value.GetArray()) {
            // Unlike runs, an item that is not an object still counts: it becomes a button without
            // text and with index 0.
            result.otherButtons.push_back(readButton(item));
        }
    }
    return result;
}

std::string AlertDescription::makeDismissReport(std::string_view uuid, int pressedIndex,
                                                int cancelIndex) {
    rapidjson::StringBuffer buffer;
    // The writer escapes quotes and control characters in the uuid, which joining strings by hand
    // would not.
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("uuid");
    writer.String(uuid.data(), static_cast<rapidjson::SizeType>(uuid.size()));
    writer.Key("pressed_button_index");
    writer.Int(pressedIndex);
    writer.Key("cancel_button_index");
    writer.Int(cancelIndex);
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}
