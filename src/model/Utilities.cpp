/*
 * Tests and converts loosely typed objects, with one cast, valueCast, behind both the kind checks
 * and the as... methods, so a check and its conversion agree on what an object is.
 */
#include "model/Utilities.h"

#include "engine/Array.h"
#include "engine/Dictionary.h"
#include "engine/Integer.h"
#include "engine/String.h"

bool Utilities::checkObjectIsKindOfArray(const Ref* object) {
    return valueCast<Array>(object) != nullptr;
}

bool Utilities::checkObjectIsKindOfDictionary(const Ref* object) {
    return valueCast<Dictionary>(object) != nullptr;
}

bool Utilities::checkObjectIsKindOfInteger(const Ref* object) {
    return valueCast<Integer>(object) != nullptr;
}

bool Utilities::checkObjectIsKindOfString(const Ref* object) {
    return valueCast<String>(object) != nullptr;
}

Array* Utilities::asArray(Ref* object) {
    return valueCast<Array>(object);
}

Dictionary* Utilities::asDictionary(Ref* object) {
    return valueCast<Dictionary>(object);
}

Integer* Utilities::asInteger(Ref* object) {
    return valueCast<Integer>(object);
}

String* Utilities::asString(Ref* object) {
    return valueCast<String>(object);
}

// The result holds its own copies of the texts and does not depend on the array afterwards.
// Because entries of other kinds leave no gap, a text's position can be lower than its index in
// the array: a number followed by "CAT" gives "CAT" at 0.
std::vector<std::string> Utilities::textsOf(const Array* array) {
    std::vector<std::string> texts;
    if (array) {
        for (Ref* entry : *array) {
            if (String* text = asString(entry)) {
                texts.push_back(text->getText());
            }
        }
    }
    return texts;
}
