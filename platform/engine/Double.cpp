/*
 * Makes autoreleased number objects, each filled in by init().
 */
#include "engine/Double.h"

Double* Double::create(double value) {
    return createAutoreleased<Double>(value);
}

bool Double::init(double number) {
    value = number;
    return true;
}
