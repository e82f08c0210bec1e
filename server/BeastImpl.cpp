// Asio and Beast are compiled once, here; everything else includes only
// their declarations.

#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
