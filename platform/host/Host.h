#pragma once

#include "host/HostImplementation.h"

#include <string>
#include <string_view>

// The one host class the game calls. Each method is looked up on the current
// host by name and signature when it is called, and skipped silently when the
// host lacks it (or there is no host): the game never depends on a host
// method being there.
class Host {
public:
    // The current host; not owned. Null leaves every call skipped.
    static void setImplementation(HostImplementation* host);
    static HostImplementation* getImplementation();

    static void openWebSocket();
    // One JSON message as UTF-8 bytes, without a terminator.
    static void sendMessage(std::string_view bytes);
    static void setShowAdViewState(bool show);
    static void showNotification(std::string_view text);
    static void showHelpView();
    static void dismissHelpView();
    static void hereWeDone();
    static void tracEvent(std::string_view event);
    static void share();
    static void showAlertView(std::string_view description);
    // False when the host cannot tell.
    static bool isShowingAlertView();
    static void dismissAlertView();
};
