#pragma once

// The names of a message's top-level members. What a user or a match
// dictionary holds inside is the match model's, not named here.

namespace members {

// Every message.
inline constexpr const char* kMsgId = "msg_id";
inline constexpr const char* kType = "type";

// Replies.
inline constexpr const char* kStatus = "status";
inline constexpr const char* kMsg = "msg";
inline constexpr const char* kMatches = "matches";

// Requests, replies and pushes.
inline constexpr const char* kUser = "user";
inline constexpr const char* kMatch = "match";
inline constexpr const char* kPushId = "push_id";

// Requests.
inline constexpr const char* kGame = "game";
inline constexpr const char* kMaxPlayers = "max_players";
inline constexpr const char* kOpponentUserId = "opponent_user_id";
inline constexpr const char* kCreateMethod = "create_method";

} // namespace members
