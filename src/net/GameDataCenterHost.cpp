// The host services the screens use, and the foreground flag.

#include "net/GameDataCenter.h"

#include "host/Host.h"

// Only the flag changes here: the socket and the pending requests stay as they are.
void GameDataCenter::applicationDidEnterBackground(Ref*) {
    setIsInForground(false);
}

void GameDataCenter::applicationDidEnterForground(Ref*) {
    setIsInForground(true);
}

void GameDataCenter::showAds(bool show) {
    Host::setShowAdViewState(show);
}

void GameDataCenter::showNotification(std::string_view text) {
    Host::showNotification(text);
}

void GameDataCenter::showHelpView() {
    Host::showHelpView();
}

void GameDataCenter::dismissHelpView() {
    Host::dismissHelpView();
}

void GameDataCenter::hereWeDone() {
    Host::hereWeDone();
}

// The views are copied into strings because string_view has no + for joining. "open" and "2" reach
// the host as "open;2"; an empty value gives "open;".
void GameDataCenter::tracvEvent(std::string_view name, std::string_view value) {
    Host::tracEvent(std::string(name) + ";" + std::string(value));
}
