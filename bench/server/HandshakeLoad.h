#pragma once

// Opens WebSocket connections to a server on loopback as fast as `threads`
// clients can, each one closed again once open, for `seconds`; with
// `caFile` set over TLS, checking the certificate for 127.0.0.1 against it.
// Asio stays inside the implementation.

#include <string>

struct HandshakeFigures {
    double perSecond = 0;
    long failures = 0;
};

HandshakeFigures runHandshakes(int port, const std::string& caFile, int threads, double seconds);
