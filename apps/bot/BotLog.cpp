/*
 * Joins prefix, text and newline first, so one fwrite carries the whole line.
 */
#include "BotLog.h"

#include <cstdio>
#include <string>

void botLog(std::string_view text) {
    std::string line = "glyphmoor-bot: ";
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}
