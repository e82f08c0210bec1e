#pragma once

#include "host/desktop/DesktopHost.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

// A path under the temporary folder for `name`, this process's own: the
// release and sanitizer trees (and other checkouts) run the same tests at
// the same time.
inline std::string privateTempPath(const std::string& name) {
    return testing::TempDir() + "/" + name + "-" + std::to_string(::getpid());
}

// A fresh data folder for one test, removed afterwards.
class TemporaryFolder {
public:
    TemporaryFolder() {
        const auto* test = testing::UnitTest::GetInstance()->current_test_info();
        path =
            privateTempPath(std::string("desktop_") + test->test_suite_name() + "_" + test->name());
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TemporaryFolder() { std::filesystem::remove_all(path); }
    const std::string& getPath() const { return path; }

private:
    std::string path;
};

// The whole file; empty when it cannot be read.
inline std::string readWholeFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// A desktop host on the folder, for a server that is not expected to be
// there unless `server` names one.
inline std::unique_ptr<DesktopHost> makeHost(const std::string& dataDir,
                                             const std::string& server = "ws://127.0.0.1:9/",
                                             bool hasClipboard = false) {
    DesktopHostSettings settings;
    Expected<ServerUrl> url = ServerUrl::parse(server);
    EXPECT_TRUE(url) << url.getError();
    if (url) {
        settings.server = *url;
    }
    settings.dataDir = dataDir;
    settings.hasClipboard = hasClipboard;
    // Quick retries keep the reconnection tests short.
    settings.reconnectDelays = {0.05, 0.2};
    auto host = DesktopHost::create(settings);
    EXPECT_TRUE(host) << host.getError();
    return host ? std::move(*host) : nullptr;
}

// Delivers the host's events until `done` holds, for at most `bound`.
inline bool deliverUntil(DesktopHost& host, const std::function<bool()>& done,
                         std::chrono::milliseconds bound = std::chrono::seconds(5)) {
    auto end = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        host.deliverEvents();
    }
    return true;
}
