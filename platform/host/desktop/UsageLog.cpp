/*
 * Stamps an event with the time and appends it in a single write, opening and closing the file for
 * each event.
 */
#include "host/desktop/UsageLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <ctime>

// At 0 seconds the event "start" gives "1970-01-01T00:00:00Z", a tab and "start".
std::string UsageLog::formatLine(std::string_view event, long long unixSeconds) {
    std::time_t time = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::string line = stamp;
    line += '\t';
    for (char c : event) {
        line += (c == '\n' || c == '\r') ? ' ' : c;
    }
    return line;
}

bool UsageLog::append(std::string_view event) const {
    std::string line = formatLine(event, static_cast<long long>(std::time(nullptr))) + "\n";
    // One write of an O_APPEND file: two windows sharing a folder never mix lines.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    // A partial write counts as a failure. Close comes first in the return expression, so the
    // descriptor is released even then.
    bool ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    return ::close(fd) == 0 && ok;
}
