#pragma once

// The requests the bot sends, in the same shape as the game client's.

#include "ClientMatch.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

class BotRequests {
public:
    static std::string loginNew(int64_t msgId, const std::string& nickname);
    static std::string loginAs(int64_t msgId, const std::string& userId,
                               const std::string& nickname);
    static std::string createAuto(int64_t msgId, const std::string& userId,
                                  const std::string& letters);
    static std::string getMatches(int64_t msgId, const std::string& userId);
    static std::string leave(int64_t msgId, const std::string& userId, const std::string& matchId);
    static std::string pushResponse(int64_t msgId, const std::string& userId,
                                    const std::string& pushId);

    // The match with `userId`'s turn recorded: the entry appended under their
    // id, "last_player" set and the tile states replayed in the first player's
    // view. Empty `word` and `tiles` pass.
    static std::string submit(int64_t msgId, const std::string& userId, const ClientMatch& match,
                              const std::string& word, const std::vector<int>& tiles);

    // 25 letters drawn from the game's letter table.
    static std::string randomLetters(std::mt19937& random);
};
