#pragma once

// One line per event on standard error.

#include <string_view>

void botLog(std::string_view text);
