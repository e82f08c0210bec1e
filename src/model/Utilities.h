#pragma once

#include <string>
#include <vector>

class Ref;
class Array;
class Dictionary;
class Integer;
class String;

// Run-time kind tests for values that arrive from outside: each is true only
// for a present object of that kind.
class Utilities {
public:
    static bool checkObjectIsKindOfArray(const Ref* object);
    static bool checkObjectIsKindOfDictionary(const Ref* object);
    static bool checkObjectIsKindOfInteger(const Ref* object);
    static bool checkObjectIsKindOfString(const Ref* object);

    // The object as that kind, or null: the usual way to read a member whose
    // wrong kind must count as missing.
    static Array* asArray(Ref* object);
    static Dictionary* asDictionary(Ref* object);
    static Integer* asInteger(Ref* object);
    static String* asString(Ref* object);
    // The texts of the string objects of an array, in order; other entries
    // are skipped, and a null array gives none.
    static std::vector<std::string> textsOf(const Array* array);
};
