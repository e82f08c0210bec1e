/*
 * Turns stored users and matches into JSON and request JSON back into plain structs. The writers
 * emit members in a fixed order straight into the caller's JsonWriter and keep nothing between
 * calls. The readers stop at the first problem and return its message as a failed Expected, so an
 * error found in readEntry passes unchanged through readSubmittedMatch. They judge shape, type and
 * size, and leave the rules of a turn to the caller.
 */
#include "WireFormat.h"

#include "TurnReferee.h"
#include "protocol/ProtocolLimits.h"

#include <algorithm>

namespace {

// A word cannot need more letters than the board has tiles, so 25 bytes is enough. The tile list
// in readEntry has the same bound.
constexpr size_t kMaxWordBytes = rules::kTileCount;

// T appears only in the return type, so it cannot be deduced and each call has to name it.
template <class T> Expected<T> fail(std::string message) {
    return Expected<T>::failure(std::move(message));
}

} // namespace

void writeUser(JsonWriter& writer, const StoredUser& user) {
    writer.StartObject();
    writer.Key("user_id");
    writeString(writer, user.id);
    writer.Key("user_data");
    writer.StartObject();
    writer.Key("nickname");
    writeString(writer, user.nickname);
    writer.EndObject();
    writer.EndObject();
}

const char* getStateName(MatchState state) {
    switch (state) {
    case MatchState::kWaiting:
        return "waiting";
    case MatchState::kRunning:
        return "running";
    case MatchState::kFinished:
        return "finished";
    case MatchState::kLeft:
        return "left";
    }
    // Reached only by a value that has no case above. With no default label, compilers can warn
    // when a new state is added without a name.
    return "running";
}

// `players` supplies only the user dictionaries; the words, the last player and the leaver come
// from `match`. Members that do not apply are left out, not written as null: "last_player" before
// the first turn, "left_by" unless the match was left, "move_time_left" unless a clock runs.
void writeMatch(JsonWriter& writer, const StoredMatch& match,
                const std::vector<StoredUser>& players, int64_t now) {
    writer.StartObject();
    writer.Key("match_id");
    writeString(writer, match.id);
    writer.Key("players");
    writer.StartArray();
    for (const StoredUser& player : players) {
        writeUser(writer, player);
    }
    writer.EndArray();

    writer.Key("match_data");
    writer.StartObject();
    writer.Key("letters");
    writeString(writer, match.letters);
    writer.Key("letter_stats");
    writer.StartArray();
    for (int state : match.states) {
        writer.Int(state);
    }
    writer.EndArray();
    writer.Key("played_words");
    writer.StartObject();
    // Groups the turns by player, in the order of match.players. Turns by A, B, A become A:
    // [first, third] and B: [second]. The order between players is lost in this grouping, and
    // "last_player" below still tells who moved last.
    for (const std::string& player : match.players) {
        bool any = std::any_of(match.turns.begin(), match.turns.end(),
                               [&](const PlayedTurn& t) { return t.userId == player; });
        // A player without turns gets no key at all, so a new match has an empty "played_words"
        // object.
        if (!any) {
            continue;
        }
        writer.Key(player.data(), static_cast<rapidjson::SizeType>(player.size()));
        writer.StartArray();
        for (const PlayedTurn& turn : match.turns) {
            if (turn.userId != player) {
                continue;
            }
            writer.StartObject();
            writer.Key("word");
            writeString(writer, turn.word);
            writer.Key("index");
            writer.StartArray();
            for (int tile : turn.tiles) {
                writer.Int(tile);
            }
            writer.EndArray();
            writer.EndObject();
        }
        writer.EndArray();
    }
    writer.EndObject();
    // back() on an empty vector is undefined, so this check has to come first.
    if (!match.turns.empty()) {
        writer.Key("last_player");
        writeString(writer, match.turns.back().userId);
    }
    writer.EndObject();

    MatchState state = match.getState();
    writer.Key("state");
    writer.String(getStateName(state));
    if (state == MatchState::kLeft) {
        writer.Key("left_by");
        writeString(writer, match.leftBy);
    }
    // A deadline of 0 means no clock is running. With a deadline of 1000, a `now` of 970 gives 30,
    // and a `now` of 1010 gives 0 instead of -10.
    if (state == MatchState::kRunning && match.moveDeadline > 0) {
        writer.Key("move_time_left");
        writer.Int64(std::max<int64_t>(0, match.moveDeadline - now));
    }
    writer.EndObject();
}

Expected<std::string> readNickname(const rapidjson::Value& user) {
    const rapidjson::Value* data = findMember(user, "user_data");
    if (!data || !data->IsObject()) {
        return fail<std::string>("\"user_data\" must be an object with a \"nickname\"");
    }
    auto nickname = readString(*data, "nickname", kMaxNicknameBytes, true);
    if (!nickname) {
        return fail<std::string>(nickname.getError());
    }
    // The first * unwraps the Expected, the second the value inside it; the second relies on the
    // `true` above, which makes the member required.
    const std::string& text = **nickname;
    // An empty result means the nickname is acceptable; any other text is itself the error
    // message.
    if (std::string problem = rules::findNicknameProblem(text); !problem.empty()) {
        return fail<std::string>(problem);
    }
    return text;
}

// The explicit range does not depend on the locale and turns away lower case and bytes outside
// ASCII. A text of 24 or 26 letters fails on its size before any letter is looked at.
bool isBoardLetters(std::string_view letters) {
    return letters.size() == rules::kTileCount &&
           std::all_of(letters.begin(), letters.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

namespace {

Expected<PlayedEntry> readEntry(const rapidjson::Value& value) {
    if (!value.IsObject()) {
        return fail<PlayedEntry>("Each played word must be an object with \"word\" and \"index\"");
    }
    PlayedEntry entry;
    auto word = readString(value, "word", kMaxWordBytes, true);
    if (!word) {
        return fail<PlayedEntry>(word.getError());
    }
    entry.word = **word;
    const rapidjson::Value* index = findMember(value, "index");
    if (!index || !index->IsArray()) {
        return fail<PlayedEntry>("\"index\" must be an array of tile numbers");
    }
    // Checked before the loop, so an oversized array is refused without copying any of it.
    if (index->Size() > rules::kTileCount) {
        return fail<PlayedEntry>("\"index\" is too long");
    }
    for (const rapidjson::Value& tile : index->GetArray()) {
        // IsInt is false for fractions and for numbers too large for an int, which makes the
        // GetInt below valid.
        if (!tile.IsInt()) {
            return fail<PlayedEntry>("\"index\" must be an array of tile numbers");
        }
        entry.tiles.push_back(tile.GetInt());
    }
    return entry;
}

} // namespace

// Only "match_id" is required. Each other member may be absent, and its field then stays unset; a
// member that is present but malformed fails the whole match.
Expected<SubmittedMatch> readSubmittedMatch(const rapidjson::Value& match) {
    if (!match.IsObject()) {
        return fail<SubmittedMatch>("\"match\" must be an object");
    }
    SubmittedMatch submitted;
    auto id = readString(match, "match_id", kMaxIdBytes, true);
    if (!id) {
        return fail<SubmittedMatch>(id.getError());
    }
    submitted.id = **id;

    const rapidjson::Value* data = findMember(match, "match_data");
    if (!data) {
        return submitted;
    }
    if (!data->IsObject()) {
        return fail<SubmittedMatch>("\"match_data\" must be an object");
    }
    auto letters = readString(*data, "letters", kMaxIdBytes, false);
    if (!letters) {
        return fail<SubmittedMatch>(letters.getError());
    }
    submitted.letters = *letters;
    auto lastPlayer = readString(*data, "last_player", kMaxIdBytes, false);
    if (!lastPlayer) {
        return fail<SubmittedMatch>(lastPlayer.getError());
    }
    submitted.lastPlayer = *lastPlayer;

    if (const rapidjson::Value* stats = findMember(*data, "letter_stats")) {
        const char* message = "\"letter_stats\" must be an array of 25 tile states from 0 to 4";
        // The exact count matters because `states` is filled by index: a longer array would run
        // past its end, and a shorter one would leave tiles at 0 as if they were neutral.
        if (!stats->IsArray() || stats->Size() != rules::kTileCount) {
            return fail<SubmittedMatch>(message);
        }
        TileStates states{};
        for (rapidjson::SizeType i = 0; i < stats->Size(); ++i) {
            const rapidjson::Value& state = (*stats)[i];
            if (!state.IsInt() || state.GetInt() < 0 || state.GetInt() > 4) {
                return fail<SubmittedMatch>(message);
            }
            states[i] = state.GetInt();
        }
        submitted.states = states;
    }

    if (const rapidjson::Value* played = findMember(*data, "played_words")) {
        if (!played->IsObject()) {
            return fail<SubmittedMatch>("\"played_words\" must be an object");
        }
        // Counts words across all players, not for each one, so splitting a long history over many
        // keys does not get past the limit.
        size_t total = 0;
        for (const auto& member : played->GetObject()) {
            if (member.name.GetStringLength() > kMaxIdBytes) {
                return fail<SubmittedMatch>("A key of \"played_words\" is too long");
            }
            if (!member.value.IsArray()) {
                return fail<SubmittedMatch>("Each member of \"played_words\" must be an array");
            }
            total += member.value.Size();
            // The limit is one above kMaxTurns, which leaves room for a new word on top of a full
            // history. It is tested before the entries of this array are parsed.
            if (total > TurnReferee::kMaxTurns + 1) {
                return fail<SubmittedMatch>("\"played_words\" holds too many words");
            }
            std::vector<PlayedEntry> entries;
            for (const rapidjson::Value& value : member.value.GetArray()) {
                Expected<PlayedEntry> entry = readEntry(value);
                if (!entry) {
                    return fail<SubmittedMatch>(entry.getError());
                }
                entries.push_back(std::move(*entry));
            }
            std::string key(member.name.GetString(), member.name.GetStringLength());
            // RapidJSON keeps repeated member names, so the same key can arrive twice. emplace
            // refuses the second one, and that becomes an error instead of one list silently
            // winning.
            if (!submitted.playedWords.emplace(std::move(key), std::move(entries)).second) {
                return fail<SubmittedMatch>("\"played_words\" names a player twice");
            }
        }
    }
    return submitted;
}
