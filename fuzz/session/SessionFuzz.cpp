// A whole conversation with the server's message handler: the input is one
// request per line, each from one of three devices, handled in order within
// one batch of a real SQLite store, so later requests see what earlier ones
// did (logins, new matches, turns, pushes).
//
// A line starting "B:" comes from Bob's device, "C:" from a third device
// that has no user yet; any other line from Ann's. In a line, "$M" stands for
// the id of the last match a reply or push carried (lists aside) and "$U" for the last user
// id a reply named, so a sequence can play a match it created.
//
// Checked: nothing crashes; every reply and push is a well-formed message; a
// refused request changes nothing; and once the batch is rolled back, the
// store answers exactly as it did before the sequence.

#include "fuzz/FuzzStore.h"
#include "server/KeyHash.h"
#include "server/Log.h"
#include "server/MessageHandler.h"
#include "server/SqliteStore.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, const std::string& text) {
    std::fprintf(stderr, "session: %s\n%s\n", what, text.c_str());
    std::abort();
}

constexpr size_t kMaxRequests = 24;

bool isString(const rapidjson::Value& object, const char* name) {
    return object.IsObject() && object.HasMember(name) && object[name].IsString();
}

// A reply (its "msg_id", "status" and "msg") or a push (its "push_id").
bool isMessage(const std::string& text) {
    rapidjson::Document message;
    message.Parse(text.c_str(), text.size());
    if (!message.IsObject() || !isString(message, "type")) {
        return false;
    }
    if (isString(message, "push_id")) {
        return true;
    }
    return message.HasMember("msg_id") && message["msg_id"].IsInt64() &&
           isString(message, "status") && isString(message, "msg");
}

std::string replaceAll(std::string text, std::string_view from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

struct Session {
    Session() {
        Log::setEnabled(false);
        store = openFuzzStore(hashDeviceKey("key-a"), hashDeviceKey("key-b"));
        handler = std::make_unique<MessageHandler>(*store, words);
        devices[0] = {hashDeviceKey("key-a"), "ann"};
        devices[1] = {hashDeviceKey("key-b"), "bob"};
        devices[2] = {hashDeviceKey("key-c"), "new"};
        baseline = answers();
    }

    HandlerResult send(const RequestContext& device, const std::string& text) {
        store->beginRequest();
        HandlerResult result = handler->handle(device, text);
        store->endRequest(!result.refused);
        return result;
    }

    // What the store says of both players' matches, read through the
    // handler (and so through any cache in front of the store).
    std::string answers() {
        std::string out;
        if (!store->beginBatch()) {
            std::abort();
        }
        for (const char* user : {"ann", "bob"}) {
            std::string ask =
                std::string(R"({"msg_id":1,"type":"get_matches","user":{"user_id":")") + user +
                R"("}})";
            for (const std::string& reply : send(devices[user[0] == 'a' ? 0 : 1], ask).replies) {
                out += reply;
                out += '\n';
            }
        }
        store->rollbackBatch();
        return out + dump();
    }

    std::string dump() { return dumpStore(*store); }

    // Remembers the ids a reply or push names, for "$M" and "$U".
    void learnIds(const std::string& text) {
        rapidjson::Document message;
        message.Parse(text.c_str(), text.size());
        if (!message.IsObject()) {
            return;
        }
        if (message.HasMember("match") && isString(message["match"], "match_id")) {
            lastMatch = message["match"]["match_id"].GetString();
        }
        if (message.HasMember("user") && isString(message["user"], "user_id")) {
            lastUser = message["user"]["user_id"].GetString();
        }
    }

    WordList words = WordList::fromWords(
        {"cat", "cats", "dog", "dogs", "god", "bird", "hen", "el", "fox", "pig", "cow"});
    std::unique_ptr<SqliteStore> store;
    std::unique_ptr<MessageHandler> handler;
    RequestContext devices[3];
    std::string baseline;
    // SESSION_TRACE=1 prints each request and the start of its replies.
    bool trace = std::getenv("SESSION_TRACE") != nullptr;
    std::string lastMatch = "m1";
    std::string lastUser = "ann";
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Session session;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    session.lastMatch = "m1";
    session.lastUser = "ann";

    if (!session.store->beginBatch()) {
        std::abort();
    }
    size_t handled = 0;
    while (!input.empty() && handled < kMaxRequests) {
        size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        size_t device = 0;
        if (line.substr(0, 2) == "B:" || line.substr(0, 2) == "C:") {
            device = line[0] == 'B' ? 1 : 2;
            line.remove_prefix(2);
        }
        std::string text = replaceAll(replaceAll(std::string(line), "$M", session.lastMatch), "$U",
                                      session.lastUser);
        std::string before = session.dump();
        HandlerResult result = session.send(session.devices[device], text);
        ++handled;
        if (result.replies.empty()) {
            fail("no reply to", text);
        }
        for (const std::string& reply : result.replies) {
            if (session.trace) {
                std::fprintf(stderr, "> %s\n< %.200s\n", text.c_str(), reply.c_str());
            }
            if (!isMessage(reply)) {
                fail("not a reply", reply);
            }
            session.learnIds(reply);
        }
        for (const OutgoingPush& push : result.pushes) {
            if (push.userId.empty() || !isMessage(push.text)) {
                fail("not a push", push.text);
            }
            session.learnIds(push.text);
        }
        if (result.refused && session.dump() != before) {
            fail("a refused request changed the store", text);
        }
    }
    session.store->rollbackBatch();
    std::string after = session.answers();
    if (after != session.baseline) {
        fail("the rolled-back store answers differently", after);
    }
    return 0;
}
