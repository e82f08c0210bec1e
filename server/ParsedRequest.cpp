#include "ParsedRequest.h"

#include "HexDigit.h"
#include "WireFormat.h"
#include "protocol/MemberNames.h"
#include "protocol/MessageKinds.h"
#include "protocol/ProtocolLimits.h"

#include <rapidjson/memorystream.h>

#include <algorithm>
#include <vector>

namespace {

constexpr unsigned kParseFlags =
    rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;

// The code unit of the \u escape at `at`, or -1 when there is none.
long escapedUnit(std::string_view text, size_t at) {
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') {
        return -1;
    }
    long unit = 0;
    for (size_t k = 2; k < 6; ++k) {
        int digit = hexDigitValue(text[at + k]);
        if (digit < 0) {
            return -1;
        }
        unit = unit * 16 + digit;
    }
    return unit;
}

// Whether a \u escape names half of a surrogate pair without the other half.
// Such text is not Unicode: read and written again it changes, so two
// distinct names could become one. Only called on text the reader accepted,
// where every backslash starts an escape.
bool holdsLoneSurrogate(std::string_view text) {
    for (size_t at = text.find('\\'); at != std::string_view::npos; at = text.find('\\', at)) {
        long unit = escapedUnit(text, at);
        if (unit < 0) {
            at += 2;
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            long low = escapedUnit(text, at + 6);
            if (low < 0xDC00 || low > 0xDFFF) {
                return true;
            }
            at += 12;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return true;
        } else {
            at += 6;
        }
    }
    return false;
}

// Whether an object anywhere in the document names a member twice. Readers
// disagree on which of the two counts, so such text has no one meaning.
// Walked with a stack of its own: documents nest as deep as they are long.
bool holdsRepeatedName(const rapidjson::Value& root) {
    std::vector<const rapidjson::Value*> pending{&root};
    std::vector<std::string_view> names;
    while (!pending.empty()) {
        const rapidjson::Value& value = *pending.back();
        pending.pop_back();
        if (value.IsArray()) {
            for (const rapidjson::Value& element : value.GetArray()) {
                pending.push_back(&element);
            }
        } else if (value.IsObject()) {
            names.clear();
            for (const auto& member : value.GetObject()) {
                names.emplace_back(member.name.GetString(), member.name.GetStringLength());
                pending.push_back(&member.value);
            }
            std::sort(names.begin(), names.end());
            if (std::adjacent_find(names.begin(), names.end()) != names.end()) {
                return true;
            }
        }
    }
    return false;
}

bool isNamedOnce(const rapidjson::Value& object, std::string_view name) {
    size_t count = 0;
    for (const auto& member : object.GetObject()) {
        count += std::string_view(member.name.GetString(), member.name.GetStringLength()) == name;
    }
    return count == 1;
}

} // namespace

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
    // Plain UTF-8 from a bare memory stream: the library's encoded stream
    // would skip byte-order-mark bytes, even lone ones. This stream ends in a
    // NUL that the reader cannot tell from one in the text, so the reading
    // must also have reached the text's end.
    rapidjson::MemoryStream stream(text.data(), text.size());
    document.ParseStream<kParseFlags, rapidjson::UTF8<>>(stream);
    if (document.HasParseError() || stream.Tell() != text.size() || holdsLoneSurrogate(text)) {
        problem = "The message is not valid JSON";
        return;
    }
    if (!document.IsObject()) {
        problem = "A message must be a JSON object";
        return;
    }
    bool repeats = holdsRepeatedName(document);
    // Which of two "msg_id"s to echo would be a guess.
    const rapidjson::Value* id = !repeats || isNamedOnce(document, members::kMsgId)
                                     ? findMember(document, members::kMsgId)
                                     : nullptr;
    if (id && id->IsInt64()) {
        msgId = id->GetInt64();
    }
    const rapidjson::Value* kind = !repeats || isNamedOnce(document, members::kType)
                                       ? findMember(document, members::kType)
                                       : nullptr;
    if (kind && kind->IsString() && kind->GetStringLength() <= kMaxTypeBytes) {
        type.assign(kind->GetString(), kind->GetStringLength());
    }
    if (repeats) {
        problem = "A message must not name a member twice";
    } else if (!id) {
        problem = "\"msg_id\" is missing";
    } else if (!id->IsInt64()) {
        problem = "\"msg_id\" must be an integer";
    } else if (!kind) {
        problem = "\"type\" is missing";
    } else if (!kind->IsString()) {
        problem = "\"type\" must be a string";
    } else if (kind->GetStringLength() > kMaxTypeBytes) {
        // Whether a kind is known is the handler's to say.
        problem = "Unknown request type";
    } else if (type == kinds::kSubmitMatch) {
        // Its shape needs no store, so the connection's thread reads it.
        if (const rapidjson::Value* match = findMember(document, members::kMatch)) {
            submitted = readSubmittedMatch(*match);
        }
    }
}
