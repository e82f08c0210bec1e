/*
 * Makes empty request records, owned by the autorelease pool until retained.
 */
#include "net/GameMessage.h"

GameMessage* GameMessage::create() {
    return createAutoreleased<GameMessage>();
}
