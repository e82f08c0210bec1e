/*
 * Builds the JSON requests a client sends and plays a client's turn on a copy of a match. Most
 * builders start from envelope, add members through that document's own allocator and end in
 * finish, which adds the message id and turns the tree into text. playTurn returns a whole match
 * rather than text, so a test can alter it before handing it to submit. The readers at the end
 * take letters, states and turn counts back out of such matches.
 */
#include "ClientRequests.h"

#include "rules/BoardRules.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace client {

namespace {

using rapidjson::Document;
using rapidjson::Value;

// Copies the characters into the allocator, so the value outlives `s`; passing the size keeps the
// copy from stopping at an embedded zero byte.
Value text(const std::string& s, Document::AllocatorType& a) {
    return Value(s.c_str(), static_cast<rapidjson::SizeType>(s.size()), a);
}

// Starts a request with "type" as its first member. Callers take the allocator from the returned
// document, because every member added later must live in that same one.
Document envelope(const char* type) {
    Document d(rapidjson::kObjectType);
    d.AddMember("type", Value(type, d.GetAllocator()), d.GetAllocator());
    return d;
}

// Call it once, last: AddMember does not look for duplicates, so a second call would write
// "msg_id" twice.
std::string finish(Document& d, int msgId) {
    d.AddMember("msg_id", msgId, d.GetAllocator());
    return toText(d);
}

// "user_data" is present even when empty, and changeProfile relies on that to put the nickname
// into it.
Value user(const std::string& id, Document::AllocatorType& a) {
    Value u(rapidjson::kObjectType);
    u.AddMember("user_id", text(id, a), a);
    u.AddMember("user_data", Value(rapidjson::kObjectType), a);
    return u;
}

// A fresh board: one zero state for each of rules::kTileCount tiles, however long `letters` is.
Value newMatch(const std::string& letters, Document::AllocatorType& a) {
    Value data(rapidjson::kObjectType);
    data.AddMember("letters", text(letters, a), a);
    Value stats(rapidjson::kArrayType);
    for (int i = 0; i < rules::kTileCount; ++i) {
        stats.PushBack(0, a);
    }
    data.AddMember("letter_stats", stats, a);
    Value match(rapidjson::kObjectType);
    match.AddMember("match_data", data, a);
    return match;
}

// An empty `opponent` asks for automatic matching: "opponent_user_id" is [] and "create_method" is
// "auto". With an id, the array holds just that id and the method is "player".
std::string create(int msgId, const std::string& userId, const std::string& letters,
                   const std::string& opponent) {
    Document d = envelope("create_match");
    auto& a = d.GetAllocator();
    d.AddMember("user", user(userId, a), a);
    d.AddMember("match", newMatch(letters, a), a);
    d.AddMember("max_players", 2, a);
    Value opponents(rapidjson::kArrayType);
    if (!opponent.empty()) {
        opponents.PushBack(text(opponent, a), a);
    }
    d.AddMember("opponent_user_id", opponents, a);
    // The conditional yields a plain const char*, not a literal, so the value is built with the
    // allocator, which copies it.
    d.AddMember("create_method", Value(opponent.empty() ? "auto" : "player", a), a);
    d.AddMember("game", "quillstead", a);
    return finish(d, msgId);
}

std::string withMatch(const char* type, int msgId, const std::string& userId, const Value& match) {
    Document d = envelope(type);
    auto& a = d.GetAllocator();
    d.AddMember("game", "quillstead", a);
    d.AddMember("user", user(userId, a), a);
    // AddMember moves its argument, and `match` is const and belongs to another document, so a
    // deep copy in this allocator goes in instead.
    d.AddMember("match", Value(match, a), a);
    return finish(d, msgId);
}

} // namespace

// Text that is not valid JSON gives a null document, so a caller can test IsObject() before
// reading members.
Document parse(const std::string& s) {
    Document d;
    d.Parse(s.c_str(), s.size());
    return d;
}

std::string toText(const Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

// Sends no "user_id" at all, only a nickname inside "user_data"; loginAs does the reverse, with an
// id and empty data.
std::string loginNew(int msgId, const std::string& nickname) {
    Document d = envelope("user_login");
    auto& a = d.GetAllocator();
    Value data(rapidjson::kObjectType);
    data.AddMember("nickname", text(nickname, a), a);
    Value u(rapidjson::kObjectType);
    u.AddMember("user_data", data, a);
    d.AddMember("user", u, a);
    return finish(d, msgId);
}

std::string loginAs(int msgId, const std::string& userId) {
    Document d = envelope("user_login");
    d.AddMember("user", user(userId, d.GetAllocator()), d.GetAllocator());
    return finish(d, msgId);
}

std::string changeProfile(int msgId, const std::string& userId, const std::string& nickname) {
    Document d = envelope("change_profile");
    auto& a = d.GetAllocator();
    Value u = user(userId, a);
    u["user_data"].AddMember("nickname", text(nickname, a), a);
    d.AddMember("user", u, a);
    return finish(d, msgId);
}

std::string createAuto(int msgId, const std::string& userId, const std::string& letters) {
    return create(msgId, userId, letters, "");
}

std::string createWith(int msgId, const std::string& userId, const std::string& opponentId,
                       const std::string& letters) {
    return create(msgId, userId, letters, opponentId);
}

std::string getMatches(int msgId, const std::string& userId) {
    Document d = envelope("get_matches");
    auto& a = d.GetAllocator();
    d.AddMember("game", "quillstead", a);
    d.AddMember("user", user(userId, a), a);
    return finish(d, msgId);
}

std::string leave(int msgId, const std::string& userId, const Value& match) {
    return withMatch("leave_match", msgId, userId, match);
}

// Built without envelope, which would put "type" first: here "push_id" comes before it. The push
// id travels as a string.
std::string pushResponse(int msgId, const std::string& userId, const std::string& pushId) {
    Document d(rapidjson::kObjectType);
    auto& a = d.GetAllocator();
    d.AddMember("push_id", text(pushId, a), a);
    d.AddMember("type", "push_response", a);
    d.AddMember("user", user(userId, a), a);
    return finish(d, msgId);
}

// Leaves `match` untouched and returns a changed deep copy. The match must have "match_data", and
// when tiles are played also "letter_stats" and "players". An entry is appended for a pass too,
// with an empty word and index.
Document playTurn(const Value& match, const std::string& userId, const std::string& word,
                  const std::vector<int>& tiles) {
    Document d;
    d.CopyFrom(match, d.GetAllocator());
    auto& a = d.GetAllocator();
    Value& data = d["match_data"];
    if (!data.HasMember("played_words")) {
        data.AddMember("played_words", Value(rapidjson::kObjectType), a);
    }
    // This reference points into the member array of `data`, which a later AddMember on `data` may
    // move. Its last use therefore comes before "last_player" is added.
    Value& played = data["played_words"];
    if (!played.HasMember(userId.c_str())) {
        played.AddMember(text(userId, a), Value(rapidjson::kArrayType), a);
    }
    Value entry(rapidjson::kObjectType);
    entry.AddMember("word", text(word, a), a);
    Value index(rapidjson::kArrayType);
    for (int tile : tiles) {
        index.PushBack(tile, a);
    }
    entry.AddMember("index", index, a);
    played[userId.c_str()].PushBack(entry, a);
    if (data.HasMember("last_player")) {
        data["last_player"] = text(userId, a);
    } else {
        data.AddMember("last_player", text(userId, a), a);
    }

    // A pass changes no tile, so the states stay as they were and "players" is not read.
    if (!tiles.empty()) {
        std::vector<int> states = statesOf(d);
        // The size check comes first because a match may still have one player, and then there is
        // no players[1] to compare.
        bool second = d["players"].Size() > 1 && userId == d["players"][1]["user_id"].GetString();
        if (second) {
            rules::swapSides(states);
        }
        // The stored states are in the first player's view while the rules expect the mover's. For
        // the second player they are swapped before the word is applied and swapped back
        // afterwards.
        rules::applyWord(states, tiles);
        if (second) {
            rules::swapSides(states);
        }
        Value stats(rapidjson::kArrayType);
        for (int s : states) {
            stats.PushBack(s, a);
        }
        data["letter_stats"] = stats;
    }
    return d;
}

std::string submit(int msgId, const std::string& userId, const Value& match) {
    return withMatch("submit_match", msgId, userId, match);
}

// With letters "CACA", states {1, 0, 0, 0} and word "CA", C first takes tile 0, then prefers
// neutral tile 2; A takes tile 1 and keeps it, giving {2, 1}. Without states the result is {0, 1}.
// An empty word gives the same empty list as one that cannot be spelled.
std::vector<int> tilesFor(const std::string& letters, const std::string& word,
                          const std::vector<int>& states) {
    std::vector<int> tiles;
    std::vector<bool> used(letters.size(), false);
    for (char c : word) {
        int chosen = -1;
        for (size_t i = 0; i < letters.size(); ++i) {
            if (used[i] || letters[i] != c) {
                continue;
            }
            // A tile beyond the end of `states` counts as neutral, so the default empty list means
            // plain first match.
            bool neutral = i >= states.size() || states[i] == 0;
            // A choice is replaced only while it is not neutral itself, so the first neutral tile
            // stays chosen. The size test guards the read of states[chosen].
            if (chosen < 0 ||
                (neutral && states.size() > static_cast<size_t>(chosen) && states[chosen] != 0)) {
                chosen = static_cast<int>(i);
            }
        }
        if (chosen < 0) {
            return {};
        }
        used[chosen] = true;
        tiles.push_back(chosen);
    }
    return tiles;
}

std::vector<int> statesOf(const Value& match) {
    std::vector<int> states;
    for (const Value& s : match["match_data"]["letter_stats"].GetArray()) {
        states.push_back(s.GetInt());
    }
    return states;
}

// Adds up the lengths of the players' lists: 2 entries for one and 1 for the other make 3. Before
// the first turn "played_words" may be absent, which counts as 0.
size_t turnsIn(const rapidjson::Value& match) {
    size_t count = 0;
    if (match["match_data"].HasMember("played_words")) {
        for (const auto& player : match["match_data"]["played_words"].GetObject()) {
            count += player.value.Size();
        }
    }
    return count;
}

} // namespace client
