/*
 * Builds the JSON text of the bot's requests in memory with a RapidJSON writer and sends nothing
 * itself. All but the push response start a Message, which opens the root object with its type,
 * then write their members and let finish() add the message id and close the root. Small helpers
 * write the parts that recur, such as the user object. The writer only goes forward, so what a
 * request opens it must close in order before finish() is called.
 */
#include "BotRequests.h"

#include "protocol/MemberNames.h"
#include "protocol/MessageKinds.h"
#include "protocol/WireText.h"

namespace {

// An empty id or nickname is left out rather than written as an empty string, so a new login
// carries a nickname but no user_id. user_data is written even when it stays empty.
void user(JsonWriter& w, const std::string& id, const std::string& nickname) {
    w.Key(members::kUser);
    w.StartObject();
    if (!id.empty()) {
        w.Key("user_id");
        writeString(w, id);
    }
    w.Key("user_data");
    w.StartObject();
    if (!nickname.empty()) {
        w.Key("nickname");
        writeString(w, nickname);
    }
    w.EndObject();
    w.EndObject();
}

class Message {
public:
    explicit Message(const char* type) : writer(buffer) {
        writer.StartObject();
        writer.Key(members::kType);
        writer.String(type);
    }
    JsonWriter& get() { return writer; }
    // Call it once, with nothing but the root object open.
    std::string finish(int64_t msgId) {
        writer.Key(members::kMsgId);
        writer.Int64(msgId);
        writer.EndObject();
        return std::string(buffer.GetString(), buffer.GetSize());
    }

private:
    rapidjson::StringBuffer buffer;
    JsonWriter writer;
};

// The start shared by requests about one match: the match object is left
// open for the caller to fill and close.
void beginMatchRequest(JsonWriter& w, const std::string& userId, const std::string& matchId) {
    w.Key(members::kGame);
    w.String("quillstead");
    user(w, userId, "");
    w.Key(members::kMatch);
    w.StartObject();
    w.Key("match_id");
    writeString(w, matchId);
}

// A pass comes out with an empty word and an empty index array.
void entry(JsonWriter& w, const std::string& word, const std::vector<int>& tiles) {
    w.StartObject();
    w.Key("word");
    writeString(w, word);
    w.Key("index");
    w.StartArray();
    for (int tile : tiles) {
        w.Int(tile);
    }
    w.EndArray();
    w.EndObject();
}

} // namespace

std::string BotRequests::loginNew(int64_t msgId, const std::string& nickname) {
    Message m(kinds::kUserLogin);
    user(m.get(), "", nickname);
    return m.finish(msgId);
}

std::string BotRequests::loginAs(int64_t msgId, const std::string& userId,
                                 const std::string& nickname) {
    Message m(kinds::kUserLogin);
    user(m.get(), userId, nickname);
    return m.finish(msgId);
}

std::string BotRequests::createAuto(int64_t msgId, const std::string& userId,
                                    const std::string& letters) {
    Message m(kinds::kCreateMatch);
    JsonWriter& w = m.get();
    user(w, userId, "");
    w.Key(members::kMatch);
    w.StartObject();
    w.Key("match_data");
    w.StartObject();
    w.Key("letters");
    writeString(w, letters);
    w.Key("letter_stats");
    w.StartArray();
    for (int i = 0; i < rules::kTileCount; ++i) {
        w.Int(0);
    }
    w.EndArray();
    w.EndObject();
    w.EndObject();
    w.Key(members::kMaxPlayers);
    w.Int(2);
    w.Key(members::kOpponentUserId);
    w.StartArray();
    w.EndArray();
    w.Key(members::kCreateMethod);
    w.String("auto");
    w.Key(members::kGame);
    w.String("quillstead");
    return m.finish(msgId);
}

std::string BotRequests::getMatches(int64_t msgId, const std::string& userId) {
    Message m(kinds::kGetMatches);
    m.get().Key(members::kGame);
    m.get().String("quillstead");
    user(m.get(), userId, "");
    return m.finish(msgId);
}

std::string BotRequests::leave(int64_t msgId, const std::string& userId,
                               const std::string& matchId) {
    Message m(kinds::kLeaveMatch);
    JsonWriter& w = m.get();
    beginMatchRequest(w, userId, matchId);
    w.EndObject();
    return m.finish(msgId);
}

// Written without Message because that puts the type first, and here the push id leads.
std::string BotRequests::pushResponse(int64_t msgId, const std::string& userId,
                                      const std::string& pushId) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key(members::kPushId);
    writeString(w, pushId);
    w.Key(members::kType);
    w.String(kinds::kPushResponse);
    user(w, userId, "");
    w.Key(members::kMsgId);
    w.Int64(msgId);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

// userId must be one of the match's players; otherwise the loop over the seats finds no list to
// add the new entry to. The match itself is not changed.
std::string BotRequests::submit(int64_t msgId, const std::string& userId, const ClientMatch& match,
                                const std::string& word, const std::vector<int>& tiles) {
    // The word is applied in the player's own view and the result is then turned back to the first
    // player's. Seat 0 already has that view, so no swap happens; for seat 1 there is one on the
    // way in and one on the way out.
    std::array<int, rules::kTileCount> states = match.getStatesFor(userId);
    rules::applyWord(states, tiles);
    if (match.getSeatOf(userId) == 1) {
        rules::swapSides(states);
    }

    Message m(kinds::kSubmitMatch);
    JsonWriter& w = m.get();
    beginMatchRequest(w, userId, match.id);
    w.Key("players");
    w.StartArray();
    // Relies on nicknames having an entry for each player, as ClientMatch::fromJson() makes sure.
    for (size_t i = 0; i < match.players.size(); ++i) {
        w.StartObject();
        w.Key("user_id");
        writeString(w, match.players[i]);
        w.Key("user_data");
        w.StartObject();
        w.Key("nickname");
        writeString(w, match.nicknames[i]);
        w.EndObject();
        w.EndObject();
    }
    w.EndArray();
    w.Key("match_data");
    w.StartObject();
    w.Key("letters");
    writeString(w, match.letters);
    w.Key("letter_stats");
    w.StartArray();
    for (int state : states) {
        w.Int(state);
    }
    w.EndArray();
    w.Key("played_words");
    w.StartObject();
    for (size_t seat = 0; seat < match.players.size(); ++seat) {
        bool mine = match.players[seat] == userId;
        // A player without turns gets no member, but the sender does, because the new entry goes
        // there. On the first turn of a match only the sender's list is written, with one entry.
        if (match.played[seat].empty() && !mine) {
            continue;
        }
        w.Key(match.players[seat].data(),
              static_cast<rapidjson::SizeType>(match.players[seat].size()));
        w.StartArray();
        for (const ClientEntry& e : match.played[seat]) {
            entry(w, e.word, e.tiles);
        }
        if (mine) {
            entry(w, word, tiles);
        }
        w.EndArray();
    }
    w.EndObject();
    w.Key("last_player");
    writeString(w, userId);
    // Closes match_data, then the match object that beginMatchRequest() left open.
    w.EndObject();
    w.EndObject();
    return m.finish(msgId);
}

std::string BotRequests::randomLetters(std::mt19937& random) {
    // Both bounds are inclusive, hence the minus 1. Draws are independent, so letters can repeat,
    // and one listed more often in the table comes up more often.
    std::uniform_int_distribution<size_t> pick(0, rules::kLetterTable.size() - 1);
    std::string letters;
    for (int i = 0; i < rules::kTileCount; ++i) {
        letters += rules::kLetterTable[pick(random)];
    }
    return letters;
}
