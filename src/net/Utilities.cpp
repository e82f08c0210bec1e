/*
 * Tests and downcasts value objects with dynamic_cast, so the answer follows the object's real
 * class and a derived class passes as well. Null, like an object of another kind, gives false from
 * the tests and null from the casts, so a caller can cast first and check the result.
 */
#include "net/Utilities.h"

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/Integer.h"
#include "engine/String.h"

bool Utilities::checkObjectIsKindOfArray(const Ref* object) {
    return dynamic_cast<const Array*>(object) != nullptr;
}

bool Utilities::checkObjectIsKindOfDictionary(const Ref* object) {
    return dynamic_cast<const Dictionary*>(object) != nullptr;
}

bool Utilities::checkObjectIsKindOfInteger(const Ref* object) {
    return dynamic_cast<const Integer*>(object) != nullptr;
}

bool Utilities::checkObjectIsKindOfString(const Ref* object) {
    return dynamic_cast<const String*>(object) != nullptr;
}

Array* Utilities::asArray(Ref* object) {
    return dynamic_cast<Array*>(object);
}

Dictionary* Utilities::asDictionary(Ref* object) {
    return dynamic_cast<Dictionary*>(object);
}

Integer* Utilities::asInteger(Ref* object) {
    return dynamic_cast<Integer*>(object);
}

String* Utilities::asString(Ref* object) {
    return dynamic_cast<String*>(object);
}
