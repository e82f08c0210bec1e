/*
 * Makes request records and finds the match a request was posted for.
 */
#include "net/GameMessage.h"

#include "model/GameMatch.h"
#include "model/Utilities.h"
#include "protocol/MemberNames.h"

GameMessage* GameMessage::create() {
    return createAutoreleased<GameMessage>();
}

String* GameMessage::getPostedMatchID() const {
    // Without posted data or a match dictionary in it, the result is null.
    Dictionary* info =
        postData ? Utilities::asDictionary(postData->objectForKey(members::kMatch)) : nullptr;
    GameMatch* match = info ? GameMatch::matchWithMatchInfo(info) : nullptr;
    return match ? match->getMatchID() : nullptr;
}
