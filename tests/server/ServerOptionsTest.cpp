/*
 * Checks how ServerOptions::parse turns arguments into settings, and checks the README's option
 * tables against what the server binary prints for --help. The parsing tests go through parseArgs
 * and read the result out of the settings. The documentation test brings both sources into the
 * same map from option name to default, one by running the binary and one by scanning Markdown,
 * and compares the maps in both directions. It needs the built server and the source tree, whose
 * paths are macros.
 */
#include "server/ServerOptions.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace {

// Puts the program name in front and a database path behind, so an empty list still makes a
// command line of three arguments and yields the defaults.
Expected<ServerOptions> parseArgs(std::vector<const char*> args) {
    args.insert(args.begin(), "glyphmoor-server");
    args.push_back("--db");
    args.push_back("/tmp/unused.sqlite3");
    return ServerOptions::parse(static_cast<int>(args.size()), args.data());
}

TEST(ServerOptionsTest, EachLimitReachesItsSetting) {
    struct Case {
        const char* option;
        const char* value;
        std::function<uint64_t(const ServerSettings&)> read;
        uint64_t expected;
    };
    // The expected numbers are in the unit the setting is kept in, not the unit of the option: 3
    // stall seconds are read back as 3000 milliseconds, 3 invitation days as 259200 seconds and 2
    // waiting hours as 7200 seconds.
    const Case cases[] = {
        {"--max-per-address", "7",
         [](const ServerSettings& s) { return s.transport.maxConnectionsPerAddress; }, 7},
        {"--login-deadline", "90",
         [](const ServerSettings& s) { return s.transport.loginDeadline.count(); }, 90},
        {"--busy-login-deadline", "5",
         [](const ServerSettings& s) { return s.transport.busyLoginDeadline.count(); }, 5},
        {"--stall-mark-bytes", "4096",
         [](const ServerSettings& s) { return s.transport.stallMarkBytes; }, 4096},
        {"--stall-seconds", "3",
         [](const ServerSettings& s) { return s.transport.stallTimeout.count(); }, 3000},
        {"--new-accounts-per-hour", "30",
         [](const ServerSettings& s) { return s.quotas.newAccountsPerHour; }, 30},
        {"--new-account-burst", "4",
         [](const ServerSettings& s) { return s.quotas.newAccountBurst; }, 4},
        {"--max-open-matches", "40",
         [](const ServerSettings& s) { return s.quotas.maxOpenMatches; }, 40},
        {"--max-invitations", "2",
         [](const ServerSettings& s) { return s.quotas.maxWaitingInvitations; }, 2},
        {"--max-unanswered", "12",
         [](const ServerSettings& s) { return s.quotas.maxUnansweredInvitations; }, 12},
        {"--invitation-days", "3",
         [](const ServerSettings& s) { return s.quotas.invitationLifetime.count(); }, 3 * 86400},
        {"--max-reply-bytes", "65536",
         [](const ServerSettings& s) { return s.quotas.maxReplyBytes; }, 65536},
        {"--max-listed-matches", "9",
         [](const ServerSettings& s) { return s.quotas.maxListedMatches; }, 9},
        {"--waiting-match-hours", "2",
         [](const ServerSettings& s) { return s.quotas.waitingMatchLifetime.count(); }, 7200},
        {"--practice-wait", "4",
         [](const ServerSettings& s) { return s.quotas.practiceWait.count(); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        Expected<ServerOptions> parsed = parseArgs({c.option, c.value});
        ASSERT_TRUE(parsed) << parsed.getError();
        EXPECT_EQ(c.read(parsed->settings), c.expected);
        // A limit must be a positive whole number that fills the whole argument: 12x is refused
        // though it begins with digits, and 99999999999 does not fit in 32 bits.
        for (const char* bad : {"0", "-1", "12x", "99999999999"}) {
            SCOPED_TRACE(bad);
            EXPECT_FALSE(parseArgs({c.option, bad}));
        }
    }
    // Proxies: repeated or listed, each an IP address.
    Expected<ServerOptions> proxies =
        parseArgs({"--trusted-proxy", "127.0.0.2,::ffff:127.0.0.3", "--trusted-proxy", "::1"});
    ASSERT_TRUE(proxies) << proxies.getError();
    EXPECT_EQ(proxies->settings.transport.trustedProxies,
              (std::vector<std::string>{"127.0.0.2", "127.0.0.3", "::1"}));
    // The trailing comma leaves an empty last entry, which is refused like an empty argument; a
    // host name or an address with a port is no IP address either.
    for (const char* bad : {"", "proxy.local", "127.0.0.1,", "127.0.0.1:80"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(parseArgs({"--trusted-proxy", bad}));
    }
    // A reply the game client could not read is refused.
    EXPECT_FALSE(parseArgs({"--max-reply-bytes", "4194305"}));
}

TEST(ServerOptionsTest, PracticeUserIsNamedOrNobody) {
    Expected<ServerOptions> none = parseArgs({});
    ASSERT_TRUE(none);
    EXPECT_EQ(none->settings.quotas.practiceUserId, "");
    EXPECT_EQ(none->settings.quotas.practiceWait.count(), 10);
    Expected<ServerOptions> named = parseArgs({"--practice-user", "u-17"});
    ASSERT_TRUE(named) << named.getError();
    EXPECT_EQ(named->settings.quotas.practiceUserId, "u-17");
    EXPECT_FALSE(parseArgs({"--practice-user", ""}));
}

TEST(ServerOptionsTest, MoveHoursTakeFractionsDownToASecond) {
    struct Case {
        const char* value;
        int64_t seconds; // 0: refused
    };
    // Hours times 3600, in whole seconds: 0.0003 is 1.08 and becomes 1, while 0.0002 is 0.72, less
    // than a second, and is refused. The upper end is 8760 hours, 365 days of 24 hours; one hour
    // more is too many.
    const Case cases[] = {
        {"72", 72 * 3600}, {"0.01", 36}, {"0.5", 1800}, {"0.0003", 1}, {"8760", 8760 * 3600},
        {"0.0002", 0},     {"0", 0},     {"-1", 0},     {"12x", 0},    {"8761", 0},
        {"nan", 0},        {"", 0},
    };
    EXPECT_EQ(parseArgs({})->settings.quotas.moveTime.count(), 72 * 3600);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Expected<ServerOptions> parsed = parseArgs({"--move-hours", c.value});
        if (c.seconds == 0) {
            EXPECT_FALSE(parsed);
        } else {
            ASSERT_TRUE(parsed) << parsed.getError();
            EXPECT_EQ(parsed->settings.quotas.moveTime.count(), c.seconds);
        }
    }
}

// Option name -> its default as --help or the README gives it ("" for none).
using OptionDefaults = std::map<std::string, std::string>;

std::string collapseSpaces(const std::string& text) {
    std::istringstream words(text);
    std::string word;
    std::string joined;
    while (words >> word) {
        joined += (joined.empty() ? "" : " ") + word;
    }
    return joined;
}

// "(default X)" or "(default: X)" in a help text or a table cell.
std::string defaultIn(const std::string& text) {
    size_t start = text.find("(default");
    if (start == std::string::npos) {
        return "";
    }
    // Skips the eight characters of "(default", then ": " or a single space. The default ends at
    // the first closing bracket, so "(default: 72)" gives "72".
    start += 8;
    start += text.compare(start, 2, ": ") == 0 ? 2 : text.compare(start, 1, " ") == 0 ? 1 : 0;
    size_t end = text.find(')', start);
    return end == std::string::npos ? "" : text.substr(start, end - start);
}

// The name of the option `text` starts with ("--name ..." gives "name").
std::string leadingOptionName(const std::string& text) {
    if (text.rfind("--", 0) != 0) {
        return "";
    }
    // The name ends at the first character that is neither a small letter nor a hyphen, so a
    // space, a backtick or a bracket after it is left out.
    size_t end = text.find_first_not_of("abcdefghijklmnopqrstuvwxyz-", 2);
    return text.substr(2, end == std::string::npos ? std::string::npos : end - 2);
}

// The options of `glyphmoor-server --help` with their defaults. HOME is "~"
// and XDG_DATA_HOME unset, so the default database path reads as the README
// writes it.
OptionDefaults readServerHelp() {
    std::string command = "env -u XDG_DATA_HOME HOME='~' '" GLYPHMOOR_SERVER_BINARY "' --help";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, n);
    }
    EXPECT_EQ(pclose(pipe), 0);
    // Each option starts a line with "  --name"; its help may go on over
    // the lines after it.
    std::map<std::string, std::string> helps;
    std::string current;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // "  --name ..." or, for one with a short form, "  -h [ --help ]".
        std::string head = line.rfind("  -", 0) == 0 && line.find(" [ --") == 4 ? line.substr(7)
                           : line.rfind("  --", 0) == 0                         ? line.substr(2)
                                                                                : "";
        // In "  -h [ --help ]" the long name starts at index 7, so both forms leave a head that
        // begins with "--". Any other line leaves an empty head and so no name.
        if (std::string name = leadingOptionName(head); !name.empty()) {
            current = name;
            helps[current] = head.substr(2 + name.size());
        } else if (!current.empty() && line.rfind("    ", 0) == 0) {
            helps[current] += " " + line;
        }
    }
    OptionDefaults options;
    for (const auto& [name, help] : helps) {
        if (name != "help") {
            options[name] = defaultIn(collapseSpaces(help));
        }
    }
    return options;
}

// The leading bar is dropped to avoid an empty first cell, and getline gives none after the
// closing bar: "| a | b |" makes two cells. The row must not be empty, or substr throws.
std::vector<std::string> tableCells(const std::string& row) {
    std::vector<std::string> cells;
    std::istringstream parts(row.substr(1));
    for (std::string cell; std::getline(parts, cell, '|');) {
        cells.push_back(collapseSpaces(cell));
    }
    return cells;
}

// The options in the tables of the README's server sections, with the
// default each row gives: its Default column, or "(default X)" in a cell.
OptionDefaults readReadmeServerTables() {
    std::ifstream readme(GLYPHMOOR_SOURCE_DIR "/README.md");
    EXPECT_TRUE(readme.good());
    OptionDefaults options;
    bool inServerSection = false;
    std::vector<std::string> header;
    std::string previous;
    // previous is set in the loop's step, which continue also runs, so at a "|---" line it holds
    // the header row just above.
    for (std::string line; std::getline(readme, line); previous = line) {
        if (line.rfind("## ", 0) == 0) {
            // A "### " heading does not match "## ", so subsections stay in the section they
            // belong to.
            inServerSection = line.find("server") != std::string::npos;
            continue;
        }
        if (!inServerSection || line.empty() || line[0] != '|') {
            continue;
        }
        if (line.rfind("|---", 0) == 0) {
            header = tableCells(previous);
            continue;
        }
        std::vector<std::string> cells = tableCells(line);
        for (size_t i = 0; i < cells.size(); ++i) {
            // A cell of options starts with one; it may name more ("`--a N`, `--b N`").
            if (cells[i].rfind("`--", 0) != 0) {
                continue;
            }
            std::string given;
            // The first cell that gives a default wins. A cell under a Default heading counts in
            // whole; from other cells only a "(default X)" part is taken.
            for (size_t j = 0; j < cells.size() && given.empty(); ++j) {
                given =
                    j < header.size() && header[j] == "Default" ? cells[j] : defaultIn(cells[j]);
            }
            for (size_t at = 0; at != std::string::npos; at = cells[i].find("`--", at + 1)) {
                // Looking the name up creates its entry even without a default, so the option
                // still counts as listed. A default known from an earlier row is kept.
                std::string& known = options[leadingOptionName(cells[i].substr(at + 1))];
                known = known.empty() ? given : known;
            }
        }
    }
    return options;
}

// The leading whole number of a default, scaled by a size unit after it
// ("1 MiB"); -1 when the default is not a number ("127.0.0.1:7341").
double leadingNumber(const std::string& text) {
    size_t digits = text.find_first_not_of("0123456789");
    digits = digits == std::string::npos ? text.size() : digits;
    if (digits == 0 || (digits < text.size() && text[digits] != ' ' && text[digits] != ';')) {
        return -1;
    }
    double value = std::stod(text.substr(0, digits));
    // For "1 MiB" the four characters after the digit are " MiB", which gives 1048576; other units
    // leave the number as it is.
    std::string unit = text.substr(digits, 4);
    if (unit == " KiB") {
        value *= 1024;
    } else if (unit == " MiB") {
        value *= 1024 * 1024;
    }
    return value;
}

std::string withoutBackticks(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '`'), text.end());
    return text;
}

TEST(ServerOptionsTest, TheReadmeTablesListEveryOptionWithTheDefaultOfHelp) {
    OptionDefaults help = readServerHelp();
    OptionDefaults readme = readReadmeServerTables();
    ASSERT_FALSE(help.empty());
    for (const auto& [name, given] : help) {
        SCOPED_TRACE("--" + name);
        auto row = readme.find(name);
        if (row == readme.end()) {
            ADD_FAILURE() << "not in the README's server tables";
            continue;
        }
        std::string written = withoutBackticks(row->second);
        if (written.empty()) {
            continue;
        }
        // Numbers are compared by value, so "1 MiB" in the README matches 1048576 in --help. If
        // only the README's side is a number, the other gives -1 and the check fails.
        if (leadingNumber(written) >= 0) {
            EXPECT_EQ(leadingNumber(written), leadingNumber(given)) << written << " / " << given;
        } else {
            EXPECT_EQ(written, given);
        }
    }
    for (const auto& [name, given] : readme) {
        EXPECT_EQ(help.count(name), 1u) << "--" << name << " is in the README but not in --help";
    }
}

} // namespace
