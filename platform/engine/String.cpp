#include "engine/String.h"

String* String::create(std::string_view text) {
    return createAutoreleased<String>(text);
}

bool String::init(std::string_view value) {
    text.assign(value);
    return true;
}

bool String::isEqual(const Ref* other) const {
    auto* string = dynamic_cast<const String*>(other);
    return string && string->text == text;
}

bool stringsEqual(const Ref* a, const Ref* b) {
    auto* string = dynamic_cast<const String*>(a);
    return string && string->isEqual(b);
}
