#pragma once

// A request read from its text: the JSON document and the members every
// request carries ("msg_id", "type"). Reading needs nothing of the store, so
// it happens on the connection's own thread, before the request queues for
// the store's.

#include "SubmittedMatch.h"
#include "base/Expected.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class ParsedRequest {
public:
    static std::unique_ptr<ParsedRequest> parse(std::string_view text);

    ParsedRequest(const ParsedRequest&) = delete;
    ParsedRequest& operator=(const ParsedRequest&) = delete;

    // 0 when the text has no integer "msg_id".
    int64_t getMsgId() const { return msgId; }
    // "error" when the text has no usable "type".
    const std::string& getType() const { return type; }
    // Why the request cannot be handled at all; empty when it can.
    const std::string& getProblem() const { return problem; }

    // A turn's "match" read into its parts, or why it cannot be; none when
    // the request is no turn or has no "match".
    const std::optional<Expected<SubmittedMatch>>& getSubmittedMatch() const { return submitted; }

    const rapidjson::Value& getRoot() const { return document; }
    // The member of the request object, or null.
    const rapidjson::Value* getMember(const char* name) const;

private:
    ParsedRequest() = default;
    void read(std::string_view text);

    // Most requests fit in the first block, so reading one allocates little.
    char firstBlock[4096];
    rapidjson::MemoryPoolAllocator<> allocator{firstBlock, sizeof firstBlock, 16 * 1024};
    rapidjson::Document document{&allocator};
    int64_t msgId = 0;
    std::string type = "error";
    std::string problem;
    std::optional<Expected<SubmittedMatch>> submitted;
};
