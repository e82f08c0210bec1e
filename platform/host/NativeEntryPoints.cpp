/*
 * Turns host events into notifications, except alert dismissals, which go straight to one
 * installable receiver.
 */
#include "host/NativeEntryPoints.h"

#include "engine/NotificationCenter.h"
#include "engine/String.h"

namespace {

// A function-local static, so it is constructed on first use even if that happens during static
// initialisation.
AlertDismissReceiver& dismissReceiver() {
    static AlertDismissReceiver receiver;
    return receiver;
}

void post(const char* name, Ref* object = nullptr) {
    NotificationCenter::getInstance()->postNotification(name, object);
}

} // namespace

void nativeDidRecvMessage(std::string_view message) {
    post(kWebSocketAdapterDidRecvDataNotification, String::create(message));
}

void nativeDidOpen() {
    post(kWebSocketAdapterDidFinishOpenNotification);
}

void nativeDidClose() {
    post(kWebSocketAdapterDidCloseNotification);
}

void nativeApplicationDidEnterBackground() {
    post(kGameDataCenterDidEnterBackgroundNotification);
}

void nativeApplicationDidEnterForground() {
    post(kGameDataCenterDidEnterForgourndNotification);
}

void nativeAlertViewDidDismiss(std::string_view report) {
    // Without a receiver the report is dropped, not kept for later.
    if (dismissReceiver()) {
        dismissReceiver()(report);
    }
}

// Replaces the previous receiver; an empty function uninstalls it.
void setAlertDismissReceiver(AlertDismissReceiver receiver) {
    dismissReceiver() = std::move(receiver);
}
