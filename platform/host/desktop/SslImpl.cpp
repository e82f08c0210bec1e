// Asio's TLS support compiled once; the server's library holds the rest of
// Asio and Beast and leaves TLS out.

#include <boost/asio/ssl/impl/src.hpp>
