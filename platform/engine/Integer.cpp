#include "engine/Integer.h"

Integer* Integer::create(int32_t value) {
    return createAutoreleased<Integer>(value);
}

bool Integer::init(int32_t number) {
    value = number;
    return true;
}
