// server_bench: the game server under simulated players on loopback, next to
// a plain Beast echo server carrying the same sizes of messages.
//
// For each number of players it runs the server pinned to the server CPUs,
// first with every player moving as soon as it may (the most the server can
// take), then with the players' turns spread to a fixed total rate (the
// latency at that load); then the same two runs against the echo server.
// Then it opens and closes connections as fast as it can against the server
// on the server CPUs, plain and over TLS; last it holds many logged-in, idle
// connections on one CPU, plain and over TLS, and reports the memory each
// costs. Figures and ratios go to standard output.
//
// With --preload N the server runs are made twice, on an empty database and
// on one that already holds N played matches, and the start-up time of the
// server is measured on both.
//
//   server_bench [--players 1000,5000] [--seconds 10] [--rate 5000]
//                [--server-cpus 0,1] [--client-cpus 2-9] [--idle 20000]
//                [--preload N] [--repeat R]

#include "HandshakeLoad.h"
#include "Preload.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Fields = std::map<std::string, std::string>;

struct Options {
    std::vector<int> players = {1000, 5000};
    int seconds = 10;
    int rate = 5000;
    std::string serverCpus = "0,1";
    std::string clientCpus = "2-9";
    int idle = 20000;
    size_t preload = 0;
    int repeat = 1;
};

cpu_set_t parseCpus(const std::string& text) {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::stringstream list(text);
    std::string part;
    while (std::getline(list, part, ',')) {
        size_t dash = part.find('-');
        int first = std::stoi(part.substr(0, dash));
        int last = dash == std::string::npos ? first : std::stoi(part.substr(dash + 1));
        for (int cpu = first; cpu <= last; ++cpu) {
            CPU_SET(cpu, &set);
        }
    }
    return set;
}

int countCpus(const std::string& text) {
    cpu_set_t set = parseCpus(text);
    return CPU_COUNT(&set);
}

// A child process on the given CPUs; its standard error goes to `logPath`,
// its standard output to a pipe when `output` is given.
pid_t spawn(const std::vector<std::string>& args, const std::string& cpus,
            const std::string& logPath, int* output = nullptr) {
    // Gone before the child starts, so no one reads the last run's log.
    std::filesystem::remove(logPath);
    int pipeFds[2] = {-1, -1};
    if (output && pipe(pipeFds) != 0) {
        return -1;
    }
    pid_t pid = fork();
    if (pid == 0) {
        cpu_set_t set = parseCpus(cpus);
        sched_setaffinity(0, sizeof set, &set);
        int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(log, STDERR_FILENO);
        if (output) {
            dup2(pipeFds[1], STDOUT_FILENO);
            close(pipeFds[0]);
        } else {
            dup2(log, STDOUT_FILENO);
        }
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    if (output) {
        close(pipeFds[1]);
        *output = pipeFds[0];
    }
    return pid;
}

void stop(pid_t pid) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

// The port a server wrote into its log once it listens; 0 if it never did.
int waitForPort(const std::string& logPath) {
    const std::string listening = "listening on 127.0.0.1:";
    for (int i = 0; i < 30000; ++i) {
        std::ifstream file(logPath);
        std::stringstream text;
        text << file.rdbuf();
        std::string content = text.str();
        size_t at = content.find(listening);
        if (at != std::string::npos) {
            return std::atoi(content.c_str() + at + listening.size());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return 0;
}

long statusKilobytes(pid_t pid, const char* field) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(file, line)) {
        if (line.rfind(field, 0) == 0) {
            return std::atol(line.c_str() + std::string(field).size() + 1);
        }
    }
    return 0;
}

Fields parseFields(const std::string& line) {
    Fields fields;
    std::stringstream words(line);
    std::string word;
    while (words >> word) {
        size_t equals = word.find('=');
        if (equals != std::string::npos) {
            fields[word.substr(0, equals)] = word.substr(equals + 1);
        }
    }
    return fields;
}

// Lines the child writes to `fd`, until `prefix` begins one (or the end).
std::string readLineStarting(int fd, const std::string& prefix) {
    std::string buffer;
    char chunk[4096];
    for (;;) {
        size_t newline;
        while ((newline = buffer.find('\n')) != std::string::npos) {
            std::string line = buffer.substr(0, newline);
            buffer.erase(0, newline + 1);
            if (line.rfind(prefix, 0) == 0) {
                return line;
            }
        }
        ssize_t n = read(fd, chunk, sizeof chunk);
        if (n <= 0) {
            return {};
        }
        buffer.append(chunk, static_cast<size_t>(n));
    }
}

double number(const Fields& fields, const char* name) {
    auto it = fields.find(name);
    return it == fields.end() ? 0 : std::atof(it->second.c_str());
}

// The run whose `key` is the median of all; none when there were no runs.
Fields median(std::vector<Fields> runs, const char* key) {
    if (runs.empty()) {
        return {};
    }
    std::sort(runs.begin(), runs.end(),
              [key](const Fields& a, const Fields& b) { return number(a, key) < number(b, key); });
    return runs[runs.size() / 2];
}

class Bench {
public:
    explicit Bench(Options options) : options(std::move(options)) {
        dir = std::filesystem::temp_directory_path() /
              ("glyphmoor-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
    }
    ~Bench() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // The database of `matches` played matches, made once and copied for
    // each run; empty for none.
    std::string historyFor(size_t matches) {
        if (matches == 0) {
            return {};
        }
        std::filesystem::path path = dir / ("history-" + std::to_string(matches) + ".sqlite3");
        if (!std::filesystem::exists(path)) {
            std::string failed = preloadDatabase(path.string(), {matches, 0, {}, {}});
            if (!failed.empty()) {
                std::printf("preloading %zu matches failed: %s\n", matches, failed.c_str());
                std::exit(1);
            }
        }
        return path.string();
    }

    // The database of the server `name`: a copy of `history`, or none yet.
    std::string prepareDatabase(const char* name, const std::string& history) {
        std::string db = (dir / (std::string(name) + ".sqlite3")).string();
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(db + suffix);
        }
        if (!history.empty()) {
            std::filesystem::copy_file(history, db);
            // On the disk before the server starts: the kernel writing the
            // copy back during the run would slow the server's own flushes.
            int fd = open(db.c_str(), O_RDONLY);
            if (fd >= 0) {
                fsync(fd);
                close(fd);
            }
        }
        return db;
    }

    pid_t startServer(const std::string& cpus, int& port, const char* name,
                      const std::string& history = {}) {
        std::string db = prepareDatabase(name, history);
        return startServerOn(cpus, port, name, db);
    }

    pid_t startServerOn(const std::string& cpus, int& port, const char* name, const std::string& db,
                        const std::vector<std::string>& extra = {}) {
        std::string log = (dir / (std::string(name) + ".log")).string();
        // Simulated players move the moment they may, far faster than people,
        // all from one address: the per-connection message limit and the
        // per-address limits on connections and new players are lifted for
        // them.
        std::vector<std::string> args = {GLYPHMOOR_SERVER_BINARY,
                                         "--listen",
                                         "127.0.0.1:0",
                                         "--db",
                                         db,
                                         "--threads",
                                         "1",
                                         "--rate",
                                         "1000000",
                                         "--max-connections",
                                         "25000",
                                         "--max-per-address",
                                         "100000",
                                         "--new-account-burst",
                                         "1000000000"};
        args.insert(args.end(), extra.begin(), extra.end());
        pid_t pid = spawn(args, cpus, log);
        port = waitForPort(log);
        return pid;
    }

    pid_t startEcho(const std::string& cpus, int& port) {
        std::string log = (dir / "echo.log").string();
        pid_t pid = spawn({GLYPHMOOR_ECHO_BINARY, "--listen", "127.0.0.1:0", "--threads",
                           std::to_string(countCpus(cpus))},
                          cpus, log);
        port = waitForPort(log);
        return pid;
    }

    Fields runBot(int port, int players, const std::vector<std::string>& extra) {
        std::vector<std::string> args = {
            GLYPHMOOR_BOT_BINARY,
            "--load",
            std::to_string(players),
            "--server",
            "127.0.0.1:" + std::to_string(port),
            "--duration",
            std::to_string(options.seconds),
            "--warmup",
            "2",
            "--threads",
            std::to_string(std::max(1, countCpus(options.clientCpus)))};
        args.insert(args.end(), extra.begin(), extra.end());
        int output = -1;
        pid_t pid = spawn(args, options.clientCpus, (dir / "bot.log").string(), &output);
        std::string line = readLineStarting(output, "result ");
        close(output);
        int status = 0;
        waitpid(pid, &status, 0);
        return parseFields(line);
    }

    void loadRuns() {
        std::printf("%-7s %-24s %10s %9s %9s %8s %9s\n", "players", "run", "turns/s", "p50 ms",
                    "p99 ms", "refused", "peak MiB");
        std::string paced = std::to_string(options.rate);
        for (int players : options.players) {
            // A fresh server for every run: matches left waiting by the players
            // of a run before would stall the next one's.
            long peak = 0;
            auto serverRun = [&](const std::vector<std::string>& extra,
                                 const std::string& history = {}) {
                int port = 0;
                pid_t server = startServer(options.serverCpus, port, "server", history);
                if (port == 0) {
                    std::printf("the game server did not start\n");
                    std::exit(1);
                }
                Fields result = runBot(port, players, extra);
                peak = std::max(peak, statusKilobytes(server, "VmHWM:"));
                stop(server);
                return result;
            };
            long echoPeak = 0;
            auto echoRun = [&](const std::vector<std::string>& extra) {
                int port = 0;
                pid_t echo = startEcho(options.serverCpus, port);
                Fields result = runBot(port, players, extra);
                echoPeak = std::max(echoPeak, statusKilobytes(echo, "VmHWM:"));
                stop(echo);
                return result;
            };
            // Each kind of run is repeated and its median kept; the kinds
            // take turns, so a slow spell of the machine spreads over all.
            std::string history = historyFor(options.preload);
            std::vector<Fields> closedRuns, steadyRuns, fullClosedRuns, fullSteadyRuns;
            std::vector<Fields> echoClosedRuns, echoSteadyRuns;
            for (int round = 0; round < options.repeat; ++round) {
                closedRuns.push_back(serverRun({}));
                steadyRuns.push_back(serverRun({"--turns-per-second", paced}));
                if (!history.empty()) {
                    fullClosedRuns.push_back(serverRun({}, history));
                    fullSteadyRuns.push_back(serverRun({"--turns-per-second", paced}, history));
                }
                echoClosedRuns.push_back(echoRun({"--echo"}));
                echoSteadyRuns.push_back(echoRun({"--echo", "--turns-per-second", paced}));
            }
            Fields closed = median(closedRuns, "turns_per_s");
            Fields steady = median(steadyRuns, "p99_ms");
            Fields fullClosed = median(fullClosedRuns, "turns_per_s");
            Fields fullSteady = median(fullSteadyRuns, "p99_ms");
            Fields echoClosed = median(echoClosedRuns, "turns_per_s");
            Fields echoSteady = median(echoSteadyRuns, "p99_ms");

            auto row = [&](const char* run, const Fields& f, long kilobytes) {
                std::printf("%-7d %-24s %10.0f %9.2f %9.2f %8.0f %9.1f\n", players, run,
                            number(f, "turns_per_s"), number(f, "p50_ms"), number(f, "p99_ms"),
                            number(f, "refused"), kilobytes / 1024.0);
            };
            std::string pacedName = "server at " + paced + "/s";
            std::string echoPacedName = "echo at " + paced + "/s";
            row("server, flat out", closed, peak);
            row(pacedName.c_str(), steady, peak);
            std::string fullName = "server, " + std::to_string(options.preload) + " matches";
            std::string fullPacedName = fullName + " at " + paced + "/s";
            if (!history.empty()) {
                row(fullName.c_str(), fullClosed, peak);
                row(fullPacedName.c_str(), fullSteady, peak);
            }
            row("echo, flat out", echoClosed, echoPeak);
            row(echoPacedName.c_str(), echoSteady, echoPeak);
            double echoRate = number(echoClosed, "turns_per_s");
            double echoP99 = number(echoSteady, "p99_ms");
            std::printf("ratio %d players: server / echo turns per second = %.2f\n", players,
                        echoRate > 0 ? number(closed, "turns_per_s") / echoRate : 0);
            std::printf("ratio %d players: server / echo p99 at %s/s = %.2f\n", players,
                        paced.c_str(), echoP99 > 0 ? number(steady, "p99_ms") / echoP99 : 0);
            if (!history.empty()) {
                double emptyRate = number(closed, "turns_per_s");
                double emptyP99 = number(steady, "p99_ms");
                std::printf("ratio %d players: %zu matches / empty database turns per second = "
                            "%.2f\n",
                            players, options.preload,
                            emptyRate > 0 ? number(fullClosed, "turns_per_s") / emptyRate : 0);
                std::printf("ratio %d players: %zu matches / empty database p99 at %s/s = %.2f "
                            "(aim <= 1.3)\n",
                            players, options.preload, paced.c_str(),
                            emptyP99 > 0 ? number(fullSteady, "p99_ms") / emptyP99 : 0);
            }
            std::fflush(stdout);
        }
    }

    // From starting the server until it listens, on an empty database and on
    // one of `preload` matches: the best of a few starts each. The log is
    // polled every millisecond, so figures are good to about that.
    void startupRun() {
        std::vector<size_t> sizes = {0};
        if (options.preload > 0) {
            sizes.push_back(options.preload);
        }
        double emptyMs = 0;
        for (size_t matches : sizes) {
            std::string history = historyFor(matches);
            double best = 0;
            for (int attempt = 0; attempt < 5; ++attempt) {
                int port = 0;
                std::string db = prepareDatabase("startup", history);
                auto started = std::chrono::steady_clock::now();
                pid_t server = startServerOn(options.serverCpus, port, "startup", db);
                double ms = std::chrono::duration<double, std::milli>(
                                std::chrono::steady_clock::now() - started)
                                .count();
                stop(server);
                if (port == 0) {
                    std::printf("the game server did not start\n");
                    return;
                }
                best = attempt == 0 ? ms : std::min(best, ms);
            }
            if (matches == 0) {
                emptyMs = best;
            }
            std::printf("start-up on %zu matches: %.1f ms", matches, best);
            if (matches > 0 && emptyMs > 0) {
                std::printf(", %.2f x the empty database's", best / emptyMs);
            }
            std::printf("\n");
        }
        std::fflush(stdout);
    }

    // The cluster's own authority and certificate for 127.0.0.1, made once.
    std::string tlsDir() {
        std::string folder = (dir / "tls").string();
        std::string command = "bash -c 'source \"" GLYPHMOOR_CLUSTER_TLS_SCRIPT
                              "\" && cluster_certificate \"" +
                              folder + "\"'";
        return std::system(command.c_str()) == 0 ? folder : std::string();
    }

    std::vector<std::string> tlsArgs(const std::string& folder) {
        return {"--tls-cert", folder + "/server.pem", "--tls-key", folder + "/server.key"};
    }

    // Connections opened and closed again, as fast as the simulated players
    // can, against the server on the server CPUs: plain, then TLS.
    void handshakeRuns() {
        std::string folder = tlsDir();
        if (folder.empty()) {
            std::printf("no certificate for the TLS runs (is openssl installed?)\n");
            return;
        }
        int threads = std::max(2, 2 * countCpus(options.clientCpus));
        double rates[2] = {0, 0};
        for (int secure = 0; secure < 2; ++secure) {
            int port = 0;
            std::string db = prepareDatabase("handshakes", {});
            std::vector<std::string> extra = {"--threads",
                                              std::to_string(countCpus(options.serverCpus))};
            if (secure) {
                std::vector<std::string> tls = tlsArgs(folder);
                extra.insert(extra.end(), tls.begin(), tls.end());
            }
            pid_t server = startServerOn(options.serverCpus, port, "handshakes", db, extra);
            if (port == 0) {
                std::printf("the game server did not start\n");
                return;
            }
            cpu_set_t own;
            sched_getaffinity(0, sizeof own, &own);
            cpu_set_t clients = parseCpus(options.clientCpus);
            sched_setaffinity(0, sizeof clients, &clients);
            HandshakeFigures figures =
                runHandshakes(port, secure ? folder + "/ca.pem" : "", threads, options.seconds);
            sched_setaffinity(0, sizeof own, &own);
            stop(server);
            rates[secure] = figures.perSecond;
            std::printf("handshakes %s on CPUs %s: %.0f per second (%ld failed)\n",
                        secure ? "TLS" : "plain", options.serverCpus.c_str(), figures.perSecond,
                        figures.failures);
        }
        if (rates[0] > 0) {
            std::printf("ratio handshakes per second TLS / plain = %.2f\n", rates[1] / rates[0]);
        }
        std::fflush(stdout);
    }

    // Idle connections, plain and then over TLS, and the ratio of what each
    // costs.
    void idleRuns() {
        if (options.idle <= 0) {
            return;
        }
        std::string folder = tlsDir();
        double plain = idleRun({}, "");
        if (folder.empty() || plain <= 0) {
            return;
        }
        double secure = idleRun(tlsArgs(folder), folder + "/ca.pem");
        std::printf("ratio memory per idle connection TLS / plain = %.2f\n", secure / plain);
    }

    // Idle connections on one CPU. One client process cannot open more
    // descriptors than its own limit allows, so the players are spread.
    // The KiB each costs; 0 when none connected.
    double idleRun(const std::vector<std::string>& serverArgs, const std::string& caFile) {
        std::string cpu = options.serverCpus.substr(0, options.serverCpus.find_first_of(",-"));
        int port = 0;
        pid_t server = startServerOn(cpu, port, "idle", prepareDatabase("idle", {}), serverArgs);
        if (port == 0) {
            std::printf("the game server did not start\n");
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        long before = statusKilobytes(server, "VmRSS:");

        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        int perProcess = std::max<int>(100, static_cast<int>(limit.rlim_max) - 200);
        int processes = (options.idle + perProcess - 1) / perProcess;
        std::vector<pid_t> bots;
        std::vector<int> outputs;
        for (int i = 0; i < processes; ++i) {
            int count = std::min(perProcess, options.idle - i * perProcess);
            std::vector<std::string> args = {GLYPHMOOR_BOT_BINARY,
                                             "--load",
                                             std::to_string(count),
                                             "--server",
                                             "127.0.0.1:" + std::to_string(port),
                                             "--idle",
                                             "--duration",
                                             "5",
                                             "--warmup",
                                             "0",
                                             "--threads",
                                             "2"};
            if (!caFile.empty()) {
                args.insert(args.end(), {"--ca", caFile});
            }
            int output = -1;
            bots.push_back(spawn(args, options.clientCpus,
                                 (dir / ("idle-bot-" + std::to_string(i) + ".log")).string(),
                                 &output));
            outputs.push_back(output);
        }
        int connected = 0;
        for (int output : outputs) {
            connected += static_cast<int>(
                number(parseFields(readLineStarting(output, "ready ")), "connected"));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        long after = statusKilobytes(server, "VmRSS:");
        for (size_t i = 0; i < bots.size(); ++i) {
            readLineStarting(outputs[i], "result ");
            close(outputs[i]);
            int status = 0;
            waitpid(bots[i], &status, 0);
        }
        std::ifstream log(dir / "idle.log");
        std::string line;
        while (std::getline(log, line)) {
            if (line.find("open-file limit") != std::string::npos) {
                std::printf("server said: %s\n", line.substr(line.find(": ") + 2).c_str());
            }
        }
        stop(server);
        double each = connected > 0 ? static_cast<double>(after - before) / connected : 0.0;
        std::printf("idle%s: %d logged-in connections on CPU %s, server memory %.1f MiB -> %.1f "
                    "MiB, %.2f KiB per connection\n",
                    caFile.empty() ? "" : " over TLS", connected, cpu.c_str(), before / 1024.0,
                    after / 1024.0, each);
        std::fflush(stdout);
        return each;
    }

private:
    Options options;
    std::filesystem::path dir;
};

std::vector<int> parseList(const std::string& text) {
    std::vector<int> values;
    std::stringstream list(text);
    std::string part;
    while (std::getline(list, part, ',')) {
        values.push_back(std::stoi(part));
    }
    return values;
}

} // namespace

const char kUsage[] = "usage: server_bench [--players 1000,5000] [--seconds 10] [--rate 5000]\n"
                      "                    [--server-cpus 0,1] [--client-cpus 2-9] [--idle 20000]\n"
                      "                    [--preload N] [--repeat R]\n"
                      "  --players LIST     numbers of simulated players, one pair of runs each\n"
                      "  --seconds S        seconds measured per run\n"
                      "  --rate N           turns per second of the steady runs\n"
                      "  --server-cpus SET  CPUs of the server (the idle run uses the first)\n"
                      "  --client-cpus SET  CPUs of the simulated players\n"
                      "  --idle N           idle logged-in connections to hold (0: skip)\n"
                      "  --preload N        also run on a database of N played matches\n"
                      "  --repeat R         make every load run R times and keep the median\n";

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; i += 2) {
        std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "server_bench: %s wants a value\n%s", arg.c_str(), kUsage);
            return 2;
        }
        std::string value = argv[i + 1];
        if (arg == "--players") {
            options.players = parseList(value);
        } else if (arg == "--seconds") {
            options.seconds = std::stoi(value);
        } else if (arg == "--rate") {
            options.rate = std::stoi(value);
        } else if (arg == "--server-cpus") {
            options.serverCpus = value;
        } else if (arg == "--client-cpus") {
            options.clientCpus = value;
        } else if (arg == "--idle") {
            options.idle = std::stoi(value);
        } else if (arg == "--repeat") {
            options.repeat = std::max(1, std::stoi(value));
        } else if (arg == "--preload") {
            options.preload = std::stoul(value);
        } else {
            std::fprintf(stderr, "server_bench: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    std::signal(SIGPIPE, SIG_IGN);

    std::printf("server on CPUs %s, simulated players on CPUs %s, %d s per run\n",
                options.serverCpus.c_str(), options.clientCpus.c_str(), options.seconds);
    Bench bench(options);
    bench.startupRun();
    bench.loadRuns();
    bench.handshakeRuns();
    bench.idleRuns();
    return 0;
}
