// Asio (its TLS part included) and Beast are compiled once, here;
// everything else includes only their declarations.

#include <boost/asio/impl/src.hpp>
#include <boost/asio/ssl/impl/src.hpp>
#include <boost/beast/src.hpp>
