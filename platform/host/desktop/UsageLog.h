#pragma once

#include <string>
#include <string_view>

// Usage events stay on this machine: each is one line appended to a file,
// after the time in UTC and a tab. Line breaks inside an event become
// spaces, so one event is always one line.
class UsageLog {
public:
    explicit UsageLog(std::string path) : path(std::move(path)) {}

    // False when the file cannot be opened or written.
    bool append(std::string_view event) const;
    const std::string& getPath() const { return path; }

    // The line written for `event` at `unixSeconds`, without its newline.
    static std::string formatLine(std::string_view event, long long unixSeconds);

private:
    std::string path;
};
