#pragma once

// One line per event on standard error, each written whole even when several
// threads log at once. Callers never pass message bodies or keys.

#include <string_view>

class Log {
public:
    static void line(std::string_view text);
    // Tests silence the server's chatter.
    static void setEnabled(bool enabled);
};
