#pragma once

// The device key travels in the WebSocket handshake as
// "Authorization: Bearer <key>".

#include <string>
#include <string_view>

// The header's value for `key`.
std::string bearerAuthorization(std::string_view key);

// The key from such a value (the scheme in any case, blanks around the key
// ignored); empty when there is none.
std::string_view bearerKey(std::string_view header);
