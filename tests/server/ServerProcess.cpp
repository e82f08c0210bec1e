/*
 * Starts the server binary as a child process, learns its port from the log the child writes, and
 * ends the child again. The constructor blocks until the port is known, the child has ended or a
 * minute is over, so a caller has to look at the port before using it. pid is -1 once the child
 * has been reaped, and the stopping methods rely on that to do nothing a second time.
 */
#include "ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

ServerProcess::ServerProcess(const TempDir& dir, const std::string& logName,
                             const std::vector<std::string>& extraArgs) {
    std::string log = dir.file(logName);
    std::string db = dir.file("server.sqlite3");
    std::string words = dir.file("words");
    // The attack run may aim at another build of the server, for figures
    // side by side.
    const char* other = std::getenv("GLYPHMOOR_SERVER_BINARY");
    std::string binary = other && *other ? other : GLYPHMOOR_SERVER_BINARY;
    // Port 0 lets the system pick a free port, so several servers can run side by side; the number
    // is read from the log below.
    std::vector<std::string> args = {binary,    "--listen", "127.0.0.1:0", "--db", db,
                                     "--words", words,      "--threads",   "2"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        execv(binary.c_str(), argv.data());
        // Reached only when execv fails; _exit ends the child without running the exit handlers it
        // copied from the test program.
        _exit(127);
    }
    // The server says where it listens once it is ready. Loading the words
    // takes a while on a busy machine with sanitizers on; a server that
    // stopped will not say it.
    const std::string listening = "listening on 127.0.0.1:";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (port == 0 && std::chrono::steady_clock::now() < deadline) {
        std::ifstream file(log);
        std::stringstream text;
        text << file.rdbuf();
        std::string content = text.str();
        size_t at = content.find(listening);
        int status = 0;
        if (at != std::string::npos) {
            port = static_cast<uint16_t>(std::atoi(content.c_str() + at + listening.size()));
        } else if (waitpid(pid, &status, WNOHANG) == pid) {
            // waitpid has already reaped the child, so its id must not be signalled later; the
            // port stays 0.
            pid = -1;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (pid < 0) {
            break;
        }
    }
}

ServerProcess::~ServerProcess() {
    stopWithin(SIGTERM, std::chrono::seconds(10));
}

void ServerProcess::stop(int signal) {
    if (pid > 0) {
        kill(pid, signal);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
    }
}

bool ServerProcess::stopWithin(int signal, std::chrono::milliseconds limit) {
    if (pid <= 0) {
        return true;
    }
    kill(pid, signal);
    auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            pid = -1;
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // stop also waits for the killed child, so it is reaped even when this returns false.
    stop(SIGKILL);
    return false;
}
