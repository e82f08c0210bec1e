#include "TestProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace {

int connectTo(uint16_t port) {
    int sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        close(sock);
        return -1;
    }
    return sock;
}

bool sendAll(int sock, const char* data, size_t size) {
    while (size > 0) {
        ssize_t sent = send(sock, data, size, MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

} // namespace

TestProxy::TestProxy(uint16_t target) : target(target) {
    listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 64) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return;
    }
    port = ntohs(address.sin_port);
    acceptor = std::thread([this] { acceptLoop(); });
}

TestProxy::~TestProxy() {
    stopping = true;
    shutdown(listener, SHUT_RDWR);
    if (acceptor.joinable()) {
        acceptor.join();
    }
    close(listener);
    for (std::thread& link : links) {
        link.join();
    }
}

void TestProxy::setDown(bool value) {
    down = value;
    if (value) {
        ++generation;
    }
}

void TestProxy::cutAfter(const std::string& text, bool forward, int settle) {
    std::lock_guard lock(mutex);
    cutText = text;
    cutForward = forward;
    cutSettle = settle;
    cut = false;
}

void TestProxy::acceptLoop() {
    while (!stopping) {
        pollfd ready{listener, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) {
            continue;
        }
        int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        int server = down ? -1 : connectTo(target);
        if (server < 0) {
            close(client);
            continue;
        }
        links.emplace_back([this, client, server] { relay(client, server); });
    }
}

void TestProxy::relay(int client, int server) {
    int born = generation;
    char buffer[65536];
    for (;;) {
        if (stopping || generation != born) {
            break;
        }
        pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (poll(fds, 2, 50) <= 0) {
            continue;
        }
        if (fds[0].revents) {
            ssize_t got = recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) {
                break;
            }
            std::string_view chunk(buffer, static_cast<size_t>(got));
            bool cutting = false;
            bool forward = true;
            int settle = 0;
            {
                std::lock_guard lock(mutex);
                if (!cutText.empty() && chunk.find(cutText) != std::string_view::npos) {
                    cutting = true;
                    forward = cutForward;
                    settle = cutSettle;
                    cutText.clear();
                }
            }
            if (forward && !sendAll(server, buffer, static_cast<size_t>(got))) {
                break;
            }
            if (cutting) {
                std::this_thread::sleep_for(std::chrono::milliseconds(settle));
                cut = true;
                break;
            }
        }
        if (fds[1].revents) {
            ssize_t got = recv(server, buffer, sizeof buffer, 0);
            if (got <= 0 || !sendAll(client, buffer, static_cast<size_t>(got))) {
                break;
            }
        }
    }
    close(client);
    close(server);
}
