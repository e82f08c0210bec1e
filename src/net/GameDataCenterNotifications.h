#pragma once

// What the data centre announces, and the settings-store keys it uses.

inline constexpr const char* kGameDataCenterDidOpenNotification =
    "kGameDataCenterDidOpenNotification";
inline constexpr const char* kGameDataCenterDidCloseNotification =
    "kGameDataCenterDidCloseNotification";
inline constexpr const char* kGameDataCenterDidFinishRequestNotification =
    "kGameDataCenterDidFinishRequestNotification";
inline constexpr const char* kGameDataCenterDidRecvServerUpdateMatchNotification =
    "kGameDataCenterDidRecvServerUpdateMatchNotification";
inline constexpr const char* kGameDataCenterDidRecvServerJoinMatchNotification =
    "kGameDataCenterDidRecvServerJoinMatchNotification";
inline constexpr const char* kGameDataCenterDidRecvServerInvitedMatchNotification =
    "kGameDataCenterDidRecvServerInvitedMatchNotification";
inline constexpr const char* kGameDataCenterDidRecvServerLeaveMatchNotification =
    "kGameDataCenterDidRecvServerLeaveMatchNotification";
// A quarter of the time for the player's move is left; the object is the
// match. In the background the host's notification service shows it too.
inline constexpr const char* kGameDataCenterDidRecvMoveReminderNotification =
    "kGameDataCenterDidRecvMoveReminderNotification";

// The signed-in player's user dictionary, as JSON text.
inline constexpr const char* kLocalUserInfoKey = "kLocalUserInfoKey";
// The recent opponents: a JSON array of user dictionaries, newest first.
inline constexpr const char* kLocalOppsInfoKey = "kLocalOppsInfoKey";
// Requests kept for re-sending until their reply: a JSON array of the
// messages as last sent.
inline constexpr const char* kLocalRetainedRequestsKey = "kLocalRetainedRequestsKey";
