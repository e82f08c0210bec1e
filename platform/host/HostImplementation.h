#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>

// An argument or result of a host method: nothing, a truth value, or text
// (UTF-8; for "sendMessage" the message bytes).
using HostValue = std::variant<std::monostate, bool, std::string>;

// A host method found by name and signature.
using HostMethod = std::function<HostValue(const HostValue& argument)>;

// The key a host files a method under in its table: name, space, signature.
inline std::string hostMethodKey(std::string_view name, std::string_view signature) {
    return std::string(name).append(" ").append(signature);
}

// What one host (desktop window, test recorder, phone bridge) offers the
// game. Methods are found by name and signature, and a host may lack any of
// them: the caller then skips the call.
class HostImplementation {
public:
    virtual ~HostImplementation() = default;
    // Null when this host has no method of that name and signature. The
    // pointer stays valid until the host's methods change.
    virtual const HostMethod* findMethod(std::string_view name, std::string_view signature) = 0;
};
