/*
 * Turns seconds into the wording of a move clock and, for a reminder, puts the opponent's name in
 * front, leaving out whichever part the match cannot give.
 */
#include "model/MoveTimeText.h"

#include "model/GameMatch.h"

#include <algorithm>

namespace {

std::string counted(long number, const char* unit) {
    return std::to_string(number) + " " + unit + (number == 1 ? "" : "s") + " left";
}

} // namespace

std::string describeMoveTimeLeft(double seconds) {
    constexpr double kHour = 3600;
    constexpr double kDay = 24 * kHour;
    // Never more than there is: whole days and hours round down.
    if (seconds >= 2 * kDay) {
        return counted(static_cast<long>(seconds / kDay), "day");
    }
    // Between one and two days the text stays in hours: 169200 seconds give "47 hours left", and
    // 172800 are the first to give days.
    if (seconds >= kHour) {
        return counted(static_cast<long>(seconds / kHour), "hour");
    }
    // The last minute still shows as one.
    return counted(std::max(1L, static_cast<long>(seconds / 60)), "minute");
}

std::string describeMoveReminder(const GameMatch* match, const String* selfID) {
    String* name = match ? match->getOppName(selfID) : nullptr;
    std::string text = name && !name->getText().empty() ? "Your move against " + name->getText()
                                                        : std::string("Your move");
    // Negative means no clock runs, so the text ends without a colon or a time.
    double left = match ? match->getMoveSecondsLeft() : -1;
    return left < 0 ? text : text + ": " + describeMoveTimeLeft(left);
}
