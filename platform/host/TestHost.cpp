/*
 * Stands in for a real host by filling a method table from kHostMethods with functions that log
 * each call. Calls from the game arrive through findMethod() and end up in one list, which
 * callsNamed() and textsOf() filter. Events go the other way, straight to the native entry points,
 * and so need neither the table nor install().
 */
#include "host/TestHost.h"

#include "host/Host.h"
#include "host/HostMethods.h"
#include "host/NativeEntryPoints.h"

std::string TestHost::Call::text() const {
    if (const auto* flag = std::get_if<bool>(&argument)) {
        return *flag ? "true" : "false";
    }
    if (const auto* value = std::get_if<std::string>(&argument)) {
        return *value;
    }
    return {};
}

TestHost::TestHost() {
    for (const HostMethodSignature& method : kHostMethods) {
        std::string name = method.name;
        std::string signature = method.signature;
        // The key is name, space, signature, as in "share ()V". The function keeps `this`, so it
        // logs into the object that built it and reads showingAlertView at the time of the call.
        methods[hostMethodKey(name, signature)] = [this, name,
                                                   signature](const HostValue& argument) {
            calls.push_back(Call{name, signature, argument});
            if (name == "isShowingAlertView") {
                return HostValue(showingAlertView);
            }
            return HostValue();
        };
    }
}

void TestHost::install() {
    // A second install() must not run this again: `previous` would become this host itself, and
    // the destructor would then put back a pointer to a destroyed object.
    if (!installed) {
        previous = Host::getImplementation();
        Host::setImplementation(this);
        installed = true;
    }
}

TestHost::~TestHost() {
    // Restores only while this host is still the current one, so a host set later stays in place.
    if (installed && Host::getImplementation() == this) {
        Host::setImplementation(previous);
    }
}

const HostMethod* TestHost::findMethod(std::string_view name, std::string_view signature) {
    auto found = methods.find(hostMethodKey(name, signature));
    return found == methods.end() ? nullptr : &found->second;
}

void TestHost::removeMethod(std::string_view name) {
    for (auto it = methods.begin(); it != methods.end();) {
        // Compares the part of the key before the first space, so the whole name must match,
        // whatever the signature. erase() returns the following entry, which keeps the loop valid
        // after a removal.
        it = it->first.substr(0, it->first.find(' ')) == name ? methods.erase(it) : std::next(it);
    }
}

std::vector<TestHost::Call> TestHost::callsNamed(std::string_view name) const {
    std::vector<Call> found;
    for (const Call& call : calls) {
        if (call.name == name) {
            found.push_back(call);
        }
    }
    return found;
}

std::vector<std::string> TestHost::textsOf(std::string_view name) const {
    std::vector<std::string> texts;
    for (const Call& call : callsNamed(name)) {
        texts.push_back(call.text());
    }
    return texts;
}

void TestHost::receiveMessage(std::string_view text) {
    nativeDidRecvMessage(text);
}

void TestHost::openSocket() {
    nativeDidOpen();
}

void TestHost::closeSocket() {
    nativeDidClose();
}

void TestHost::enterBackground() {
    nativeApplicationDidEnterBackground();
}

void TestHost::enterForeground() {
    nativeApplicationDidEnterForground();
}

// Passes on the report alone; showingAlertView keeps its value until setShowingAlertView() changes
// it.
void TestHost::dismissAlert(std::string_view report) {
    nativeAlertViewDidDismiss(report);
}
