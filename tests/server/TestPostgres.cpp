#include "TestPostgres.h"

#include <libpq-fe.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace {

// The newest installed server's programs, empty when there is none.
std::string findBinDirectory() {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
        if (std::filesystem::exists(entry.path() / "bin" / "initdb") &&
            std::filesystem::exists(entry.path() / "bin" / "pg_ctl")) {
            found.push_back(entry.path() / "bin");
        }
    }
    if (found.empty()) {
        return "";
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return std::atoi(a.parent_path().filename().c_str()) <
               std::atoi(b.parent_path().filename().c_str());
    });
    return found.back().string();
}

uint16_t findFreePort() {
    int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(sock);
    return port;
}

std::string readFile(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Runs a program to its end with its output in `log`; as root, as nobody.
int runProgram(std::vector<std::string> argv, const std::string& log) {
    if (geteuid() == 0) {
        argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=nobody", "--regid=nogroup",
                                   "--clear-groups", "--"});
    }
    std::vector<char*> args;
    for (std::string& arg : argv) {
        args.push_back(arg.data());
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

TestPostgres& TestPostgres::get() {
    static TestPostgres instance;
    return instance;
}

TestPostgres::TestPostgres() {
    start();
}

void TestPostgres::start() {
    binDirectory = findBinDirectory();
    if (binDirectory.empty()) {
        availability = Availability::kNotInstalled;
        problem = "PostgreSQL is not installed: no /usr/lib/postgresql/*/bin/initdb "
                  "(Debian package postgresql)";
        return;
    }
    if (geteuid() == 0 && !std::filesystem::exists("/usr/bin/setpriv")) {
        availability = Availability::kNotInstalled;
        problem = "running as root without setpriv to start PostgreSQL as another user";
        return;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "glyphmoor-pg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        problem = "cannot make a temporary folder";
        return;
    }
    folder = pattern;
    if (geteuid() == 0) {
        passwd* nobody = getpwnam("nobody");
        if (!nobody || chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
            problem = "cannot hand the temporary folder to the user nobody";
            return;
        }
    }
    // initdb's output goes through a file this program opens; the server's
    // own log is opened by the server, as its user.
    std::string log = folder + "/initdb.log";
    std::string serverLog = folder + "/server.log";
    std::string data = folder + "/data";
    if (runProgram({binDirectory + "/initdb", "-D", data, "-U", "glyphmoor", "-A", "trust", "-E",
                    "UTF8", "--no-sync"},
                   log) != 0) {
        problem = "initdb failed:\n" + readFile(log);
        return;
    }
    // Another program may take the port between asking and binding: try a few.
    for (int attempt = 0; attempt < 3 && !running; ++attempt) {
        port = findFreePort();
        if (startServer()) {
            running = true;
            baseUri = "postgresql://glyphmoor@127.0.0.1:" + std::to_string(port) + "/postgres";
        }
    }
    if (!running) {
        problem = "PostgreSQL did not start:\n" + readFile(serverLog);
        return;
    }
    availability = Availability::kReady;
}

bool TestPostgres::startServer() {
    // Durability is the database's business, not these tests': no fsync.
    std::string options = "-p " + std::to_string(port) + " -k " + folder +
                          " -c listen_addresses=127.0.0.1 -c fsync=off"
                          " -c max_connections=300";
    return runProgram({binDirectory + "/pg_ctl", "-D", folder + "/data", "-w", "-t", "60", "-l",
                       folder + "/server.log", "-o", options, "start"},
                      folder + "/pg_ctl.log") == 0;
}

bool TestPostgres::stopServer() {
    return availability == Availability::kReady &&
           runProgram(
               {binDirectory + "/pg_ctl", "-D", folder + "/data", "-m", "fast", "-w", "stop"},
               folder + "/pg_ctl.log") == 0;
}

bool TestPostgres::restartServer() {
    return availability == Availability::kReady && startServer();
}

bool TestPostgres::signalAll(int signal) {
    std::ifstream pidFile(folder + "/data/postmaster.pid");
    pid_t postmaster = 0;
    if (!(pidFile >> postmaster) || postmaster <= 0) {
        return false;
    }
    std::vector<pid_t> pids{postmaster};
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        pid_t pid = std::atoi(entry.path().filename().c_str());
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (pid <= 0 || !std::getline(stat, line)) {
            continue;
        }
        // "pid (name) state ppid ...": the name may hold spaces.
        size_t close = line.rfind(')');
        std::istringstream rest(close == std::string::npos ? "" : line.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        if (rest >> state >> parent && parent == postmaster) {
            pids.push_back(pid);
        }
    }
    bool all = true;
    for (pid_t pid : pids) {
        all = kill(pid, signal) == 0 && all;
    }
    return all;
}

bool TestPostgres::freeze() {
    return signalAll(SIGSTOP);
}

bool TestPostgres::thaw() {
    return signalAll(SIGCONT);
}

std::string TestPostgres::throughPort(const std::string& location, uint16_t other) {
    size_t host = location.find("@127.0.0.1:");
    if (host == std::string::npos) {
        return location;
    }
    size_t start = host + 11;
    size_t end = location.find('/', start);
    return location.substr(0, start) + std::to_string(other) + location.substr(end);
}

TestPostgres::~TestPostgres() {
    if (running) {
        runProgram(
            {binDirectory + "/pg_ctl", "-D", folder + "/data", "-m", "immediate", "-w", "stop"},
            "/dev/null");
    }
    if (!folder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
}

Expected<std::string> TestPostgres::makeLocation() {
    if (availability != Availability::kReady) {
        return Expected<std::string>::failure(problem);
    }
    // The schema's name is made of a counter alone.
    std::string schema = std::to_string(++schemas);
    schema.insert(schema.begin(), 't');
    Expected<std::string> made = query(baseUri, "CREATE SCHEMA " + schema);
    if (!made) {
        return made;
    }
    return baseUri + "?options=-csearch_path%3D" + schema;
}

Expected<std::string> TestPostgres::query(const std::string& location, const std::string& sql) {
    PGconn* connection = PQconnectdb(location.c_str());
    std::string value;
    std::string error;
    if (PQstatus(connection) != CONNECTION_OK) {
        error = PQerrorMessage(connection);
    } else {
        PGresult* result = PQexec(connection, sql.c_str());
        ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_TUPLES_OK && PQntuples(result) > 0 && PQnfields(result) > 0) {
            value = PQgetvalue(result, 0, 0);
        } else if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            error = PQresultErrorMessage(result);
        }
        PQclear(result);
    }
    PQfinish(connection);
    if (!error.empty()) {
        return Expected<std::string>::failure(error);
    }
    return value;
}
