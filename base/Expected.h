#pragma once

// A value or the text of what went wrong. Failures are reported as values,
// never as exceptions across an interface.

#include <optional>
#include <string>
#include <utility>

template <class T> class [[nodiscard]] Expected {
public:
    Expected(T value) : value(std::move(value)) {}

    static Expected failure(std::string message) {
        Expected result;
        result.error = std::move(message);
        return result;
    }

    bool hasValue() const { return value.has_value(); }
    explicit operator bool() const { return hasValue(); }

    T& getValue() { return *value; }
    const T& getValue() const { return *value; }
    T& operator*() { return *value; }
    const T& operator*() const { return *value; }
    T* operator->() { return &*value; }
    const T* operator->() const { return &*value; }

    const std::string& getError() const { return error; }

private:
    Expected() = default;

    std::optional<T> value;
    std::string error;
};

// For operations that only succeed or fail.
struct Done {};
using Outcome = Expected<Done>;

inline Outcome succeeded() {
    return Done{};
}
