/*
 * Passes the game's requests to the host currently set. Each request is one call() with a fixed
 * name and signature, and both must match the host's table exactly, since together they form the
 * lookup key. The current host is one unsynchronised pointer shared by the whole process.
 */
#include "host/Host.h"

namespace {

HostImplementation* current = nullptr;

HostValue call(std::string_view name, std::string_view signature, HostValue argument = {}) {
    if (!current) {
        return {};
    }
    // Looked up afresh each time, because the pointer is only good until the host's methods
    // change.
    const HostMethod* method = current->findMethod(name, signature);
    // An entry may exist but hold an empty function, and invoking that would throw.
    if (!method || !*method) {
        return {};
    }
    return (*method)(argument);
}

HostValue text(std::string_view value) {
    return HostValue(std::string(value));
}

} // namespace

void Host::setImplementation(HostImplementation* host) {
    current = host;
}

HostImplementation* Host::getImplementation() {
    return current;
}

void Host::openWebSocket() {
    call("openWebSocket", "()V");
}

void Host::sendMessage(std::string_view bytes) {
    call("sendMessage", "([B)V", text(bytes));
}

void Host::setShowAdViewState(bool show) {
    call("setShowAdViewState", "(Z)V", show);
}

void Host::showNotification(std::string_view value) {
    call("showNotification", "(Ljava/lang/String;)V", text(value));
}

void Host::showHelpView() {
    call("showHelpView", "()V");
}

void Host::dismissHelpView() {
    call("dismissHelpView", "()V");
}

void Host::hereWeDone() {
    call("hereWeDone", "()V");
}

void Host::tracEvent(std::string_view event) {
    call("tracEvent", "(Ljava/lang/String;)V", text(event));
}

void Host::share() {
    call("share", "()V");
}

void Host::showAlertView(std::string_view description) {
    call("showAlertView", "(Ljava/lang/String;)V", text(description));
}

bool Host::isShowingAlertView() {
    HostValue result = call("isShowingAlertView", "()Z");
    // The type is checked first, since std::get throws on the wrong alternative; a skipped call
    // thus reads as false.
    return std::holds_alternative<bool>(result) && std::get<bool>(result);
}

void Host::dismissAlertView() {
    call("dismissAlertView", "()V");
}
