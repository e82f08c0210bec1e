#include "ParsedRequest.h"

#include "ProtocolLimits.h"
#include "WireFormat.h"

#include <algorithm>

namespace {

constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

const char* const kKnownTypes[] = {"user_login",   "change_profile", "get_matches",  "create_match",
                                   "submit_match", "leave_match",    "push_response"};

} // namespace

bool ParsedRequest::isKnownType(std::string_view type) {
    return std::find(std::begin(kKnownTypes), std::end(kKnownTypes), type) != std::end(kKnownTypes);
}

std::unique_ptr<ParsedRequest> ParsedRequest::parse(std::string_view text) {
    std::unique_ptr<ParsedRequest> request(new ParsedRequest());
    request->read(text);
    return request;
}

const rapidjson::Value* ParsedRequest::getMember(const char* name) const {
    return findMember(document, name);
}

// What cannot be read is left for the reply to explain.
void ParsedRequest::read(std::string_view text) {
    if (text.size() > kMaxMessageBytes) {
        problem = "The message is too large";
        return;
    }
    document.Parse<kParseFlags>(text.data(), text.size());
    if (document.HasParseError()) {
        problem = "The message is not valid JSON";
        return;
    }
    if (!document.IsObject()) {
        problem = "A message must be a JSON object";
        return;
    }
    const rapidjson::Value* id = findMember(document, "msg_id");
    if (id && id->IsInt64()) {
        msgId = id->GetInt64();
    }
    const rapidjson::Value* kind = findMember(document, "type");
    if (kind && kind->IsString() && kind->GetStringLength() <= kMaxTypeBytes) {
        type.assign(kind->GetString(), kind->GetStringLength());
    }
    if (!id) {
        problem = "\"msg_id\" is missing";
    } else if (!id->IsInt64()) {
        problem = "\"msg_id\" must be an integer";
    } else if (!kind) {
        problem = "\"type\" is missing";
    } else if (!kind->IsString()) {
        problem = "\"type\" must be a string";
    } else if (kind->GetStringLength() > kMaxTypeBytes || !isKnownType(type)) {
        problem = "Unknown request type";
    }
}
