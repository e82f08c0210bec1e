#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include <string>

// A loopback port that is bound and never listened on: every connection to
// it is refused, and no other program can start listening there while it
// is held (as one could on a port that was merely closed again).
class RefusedPort {
public:
    RefusedPort() : socket(context) {
        socket.open(boost::asio::ip::tcp::v4());
        socket.bind({boost::asio::ip::make_address("127.0.0.1"), 0});
    }

    unsigned short getPort() const { return socket.local_endpoint().port(); }
    std::string getUrl() const { return "ws://127.0.0.1:" + std::to_string(getPort()) + "/"; }

private:
    boost::asio::io_context context;
    boost::asio::ip::tcp::socket socket;
};
