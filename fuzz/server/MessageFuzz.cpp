// Any text at all reaches the handler as one message. It must never crash,
// every reply must be a JSON object with the members every reply carries,
// and a refused request must leave the store exactly as it was.
//
// The store holds players "ann" and "bob" (both with the device key
// "fuzz-key") and their match "m1", so seeds can name them.

#include "fuzz/FuzzStore.h"
#include "server/KeyHash.h"
#include "server/Log.h"
#include "server/MessageHandler.h"
#include "server/SqliteStore.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

struct Fixture {
    Fixture() {
        Log::setEnabled(false);
        std::string key = hashDeviceKey("fuzz-key");
        store = openFuzzStore(key, key);
        handler = std::make_unique<MessageHandler>(*store, words);
        context = {key, "fuzz"};
    }

    std::string dump() { return dumpStore(*store); }

    WordList words = WordList::fromWords({"cat", "cats", "dog", "god", "bird", "hen", "el"});
    std::unique_ptr<SqliteStore> store;
    std::unique_ptr<MessageHandler> handler;
    RequestContext context;
};

bool isReply(const std::string& text) {
    rapidjson::Document reply;
    reply.Parse(text.c_str(), text.size());
    return reply.IsObject() && reply.HasMember("msg_id") && reply["msg_id"].IsInt64() &&
           reply.HasMember("type") && reply["type"].IsString() &&
           ((reply.HasMember("status") && reply["status"].IsString() && reply.HasMember("msg") &&
             reply["msg"].IsString()) ||
            reply.HasMember("push_id"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Fixture fixture;
    std::string text(reinterpret_cast<const char*>(data), size);

    std::string before = fixture.dump();
    if (!fixture.store->beginBatch()) {
        std::abort();
    }
    fixture.store->beginRequest();
    HandlerResult result = fixture.handler->handle(fixture.context, text);
    fixture.store->endRequest(!result.refused);
    if (result.replies.empty()) {
        std::abort();
    }
    for (const std::string& reply : result.replies) {
        if (!isReply(reply)) {
            std::abort();
        }
    }
    if (result.refused && fixture.dump() != before) {
        std::abort();
    }
    // Every input starts from the same records.
    fixture.store->rollbackBatch();
    return 0;
}
