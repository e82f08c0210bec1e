/*
 * Sets a pause's length; a negative one makes init fail.
 */
#include "engine/DelayTime.h"

DelayTime* DelayTime::create(float seconds) {
    return createAutoreleased<DelayTime>(seconds);
}

bool DelayTime::init(float seconds) {
    duration = seconds;
    return seconds >= 0;
}
