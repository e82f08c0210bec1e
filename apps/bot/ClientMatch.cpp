/*
 * Reads a match from the server's JSON into vectors indexed by seat and answers questions about
 * turns and views from them. The position in the players array is the seat, and fromJson() gives
 * players, nicknames and played the same length. Whose turn it is follows from the number of
 * entries played, not from last_player. The tile states are stored in the first player's view and
 * turned round on request for the second.
 */
#include "ClientMatch.h"

#include "protocol/WireText.h"

std::string stringMember(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* value = findMember(object, name);
    if (!value || !value->IsString()) {
        return {};
    }
    return std::string(value->GetString(), value->GetStringLength());
}

// Missing match_data, or letters or letter_stats of the wrong size, reject the match. Smaller gaps
// are filled: an absent string becomes empty, and a state that is no integer becomes 0.
std::optional<ClientMatch> ClientMatch::fromJson(const rapidjson::Value& match) {
    if (!match.IsObject() || !match.HasMember("match_data") || !match["match_data"].IsObject()) {
        return std::nullopt;
    }
    ClientMatch result;
    result.id = stringMember(match, "match_id");
    result.state = stringMember(match, "state");
    if (match.HasMember("players") && match["players"].IsArray()) {
        for (const auto& player : match["players"].GetArray()) {
            result.players.push_back(stringMember(player, "user_id"));
            const rapidjson::Value* data =
                player.IsObject() && player.HasMember("user_data") ? &player["user_data"] : nullptr;
            result.nicknames.push_back(data ? stringMember(*data, "nickname") : "");
        }
    }
    const rapidjson::Value& data = match["match_data"];
    result.letters = stringMember(data, "letters");
    result.lastPlayer = stringMember(data, "last_player");
    if (result.letters.size() != rules::kTileCount || !data.HasMember("letter_stats") ||
        !data["letter_stats"].IsArray() || data["letter_stats"].Size() != rules::kTileCount) {
        return std::nullopt;
    }
    for (rapidjson::SizeType i = 0; i < rules::kTileCount; ++i) {
        const auto& state = data["letter_stats"][i];
        result.states[i] = state.IsInt() ? state.GetInt() : 0;
    }
    // Must follow the players loop, since the ids below are looked up there and the seat indexes
    // this vector.
    result.played.resize(result.players.size());
    if (data.HasMember("played_words") && data["played_words"].IsObject()) {
        for (const auto& member : data["played_words"].GetObject()) {
            int seat = result.getSeatOf(member.name.GetString());
            if (seat < 0 || !member.value.IsArray()) {
                continue;
            }
            for (const auto& entry : member.value.GetArray()) {
                ClientEntry played;
                played.word = stringMember(entry, "word");
                if (entry.IsObject() && entry.HasMember("index") && entry["index"].IsArray()) {
                    for (const auto& tile : entry["index"].GetArray()) {
                        // -1 holds the place of a value that is no integer.
                        played.tiles.push_back(tile.IsInt() ? tile.GetInt() : -1);
                    }
                }
                result.played[seat].push_back(std::move(played));
            }
        }
    }
    return result;
}

int ClientMatch::getSeatOf(const std::string& userId) const {
    for (size_t i = 0; i < players.size(); ++i) {
        if (players[i] == userId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Passes count too, since they are entries with an empty word.
size_t ClientMatch::getTurnCount() const {
    size_t count = 0;
    for (const auto& entries : played) {
        count += entries.size();
    }
    return count;
}

// With two entries for seat 0 and one for seat 1 the count is 3, and 3 % 2 gives seat 1. An
// unknown id has seat -1 and is never on turn.
bool ClientMatch::isTurnOf(const std::string& userId) const {
    int seat = getSeatOf(userId);
    return seat >= 0 && !isOver() && static_cast<size_t>(seat) == getTurnCount() % 2;
}

// Grouped by seat, not in the order of play, and without the passes.
std::vector<std::string> ClientMatch::getPlayedWords() const {
    std::vector<std::string> words;
    for (const auto& entries : played) {
        for (const ClientEntry& entry : entries) {
            if (!entry.word.empty()) {
                words.push_back(entry.word);
            }
        }
    }
    return words;
}

std::array<int, rules::kTileCount> ClientMatch::getStatesFor(const std::string& userId) const {
    std::array<int, rules::kTileCount> view = states;
    if (getSeatOf(userId) == 1) {
        rules::swapSides(view);
    }
    return view;
}
