/*
 * Builds autoreleased truth values; init just stores the flag and succeeds.
 */
#include "engine/Bool.h"

Bool* Bool::create(bool value) {
    return createAutoreleased<Bool>(value);
}

bool Bool::init(bool flag) {
    value = flag;
    return true;
}
