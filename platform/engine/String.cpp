/*
 * Text compares by its bytes, and stringsEqual is false whenever its first argument does not cast
 * to a String, even when both arguments are the same pointer.
 */
#include "engine/String.h"

String* String::create(std::string_view text) {
    return createAutoreleased<String>(text);
}

bool String::init(std::string_view value) {
    text.assign(value);
    return true;
}

bool String::isEqual(const Ref* other) const {
    const String* string = valueCast<String>(other);
    return string && string->text == text;
}

bool stringsEqual(const Ref* a, const Ref* b) {
    const String* string = valueCast<String>(a);
    return string && string->isEqual(b);
}
