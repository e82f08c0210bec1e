#pragma once

// What a host calls when something happens on its side. Each posts its
// notification synchronously on the engine's notification centre, so every
// observer has run when the call returns; hosts call them on the engine's
// thread only.

#include <cstddef>
#include <functional>
#include <string_view>

inline constexpr const char* kWebSocketAdapterDidRecvDataNotification =
    "kWebSocketAdapterDidRecvDataNotification";
inline constexpr const char* kWebSocketAdapterDidFinishOpenNotification =
    "kWebSocketAdapterDidFinishOpenNotification";
inline constexpr const char* kWebSocketAdapterDidCloseNotification =
    "kWebSocketAdapterDidCloseNotification";
inline constexpr const char* kGameDataCenterDidEnterBackgroundNotification =
    "kGameDataCenterDidEnterBackgroundNotification";
inline constexpr const char* kGameDataCenterDidEnterForgourndNotification =
    "kGameDataCenterDidEnterForgourndNotification";

// One received text message, as its UTF-8 bytes; posted with a string object
// of exactly those bytes.
void nativeDidRecvMessage(std::string_view message);
void nativeDidOpen();
void nativeDidClose();
void nativeApplicationDidEnterBackground();
void nativeApplicationDidEnterForground();
// A dismissal report (JSON) for the alert shown last; handed to the receiver
// set below, which the game's alert centre installs.
void nativeAlertViewDidDismiss(std::string_view report);

using AlertDismissReceiver = std::function<void(std::string_view report)>;
void setAlertDismissReceiver(AlertDismissReceiver receiver);
