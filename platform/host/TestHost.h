#pragma once

#include "host/HostImplementation.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

// A host for tests: it has all twelve methods, records every call in order,
// can lose any method (so the game's "missing method" paths run for real),
// answers "isShowingAlertView" as told, and injects the host's events through
// the native entry points, as a real host would.
class TestHost : public HostImplementation {
public:
    struct Call {
        std::string name;
        std::string signature;
        HostValue argument;
        // The argument as text ("" for none, "true"/"false" for a flag).
        std::string text() const;
    };

    TestHost();
    // Becomes the current host; the previous one is restored on destruction.
    void install();
    ~TestHost() override;

    const HostMethod* findMethod(std::string_view name, std::string_view signature) override;

    // Every method of that name disappears.
    void removeMethod(std::string_view name);
    void setShowingAlertView(bool showing) { showingAlertView = showing; }

    const std::vector<Call>& getCalls() const { return calls; }
    // The calls of one method, in order.
    std::vector<Call> callsNamed(std::string_view name) const;
    // Texts of the calls of one method ("sendMessage": the messages sent).
    std::vector<std::string> textsOf(std::string_view name) const;
    void clearCalls() { calls.clear(); }

    // Events from the host's side.
    void receiveMessage(std::string_view text);
    void openSocket();
    void closeSocket();
    void enterBackground();
    void enterForeground();
    void dismissAlert(std::string_view report);

private:
    std::map<std::string, HostMethod, std::less<>> methods;
    std::vector<Call> calls;
    bool showingAlertView = false;
    bool installed = false;
    HostImplementation* previous = nullptr;
};
