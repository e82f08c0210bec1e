#pragma once

// The "type" of every message on the wire: the requests a client sends
// (each echoed in its reply) and the pushes the server sends on its own.
// "leave_match" is both: a reply to a leave, and a push to the opponent.

#include <array>

namespace kinds {

inline constexpr const char* kUserLogin = "user_login";
inline constexpr const char* kChangeProfile = "change_profile";
inline constexpr const char* kGetMatches = "get_matches";
inline constexpr const char* kCreateMatch = "create_match";
inline constexpr const char* kSubmitMatch = "submit_match";
inline constexpr const char* kLeaveMatch = "leave_match";
inline constexpr const char* kPushResponse = "push_response";

inline constexpr const char* kUpdateMatch = "update_match";
inline constexpr const char* kJoinMatch = "join_match";
inline constexpr const char* kInvitedMatch = "invited_match";
// A quarter of the time for a move is left.
inline constexpr const char* kMoveReminder = "move_reminder";

// Every kind a client may send; the server answers each one.
inline constexpr std::array kRequests = {kUserLogin,   kChangeProfile, kGetMatches,  kCreateMatch,
                                         kSubmitMatch, kLeaveMatch,    kPushResponse};

} // namespace kinds
