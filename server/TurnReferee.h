#pragma once

// Decides whether a submitted match is the stored match plus one legal turn
// of the sender, by replaying the turn with the shared rule core. It reads
// nothing but its arguments, so it can be tested on plain records.

#include "StoredMatch.h"
#include "SubmittedMatch.h"
#include "protocol/WordList.h"

#include <string>

struct TurnVerdict {
    enum class Kind {
        kApply,          // a new legal turn: store `turn`
        kAlreadyApplied, // the same turn again, as after a reconnection
        kRefused,        // `reason` tells the player why
    };
    Kind kind = Kind::kRefused;
    std::string reason;
    PlayedTurn turn;
};

class TurnReferee {
public:
    // Long enough for any real match; bounds what passing can pile up.
    static constexpr size_t kMaxTurns = 1000;

    explicit TurnReferee(const WordList& words) : words(words) {}

    TurnVerdict judge(const StoredMatch& match, const SubmittedMatch& submitted,
                      const std::string& sender) const;

private:
    const WordList& words;
};
