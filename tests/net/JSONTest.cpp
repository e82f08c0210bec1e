/*
 * Checks the conversion between JSON text and the engine's containers in both directions. The
 * table of read cases parses a text and prints the result back, so each expected string depends on
 * the reader and the writer together. The remaining tests cover the nesting limit, the conversion
 * of a single rapidjson node, and the printing of containers built by hand. Each test has an
 * AutoreleasePool in scope before it parses or creates engine objects.
 */
#include "engine/AutoreleasePool.h"
#include "engine/Bool.h"
#include "engine/Double.h"
#include "engine/Integer.h"
#include "net/JSONParser.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

namespace {

// Which getter of the parsed JSONObject should hold the result. None stands for refused or
// unusable input, where the object itself is still returned but is neither dictionary nor array.
enum class Slot { None, Dictionary, Array };

struct ReadCase {
    // Becomes part of the generated test's name, so it must be unique in the table and made of
    // letters and digits.
    std::string name;
    std::string text;
    Slot slot;
    std::string written; // the result printed back; empty for Slot::None
};

// GoogleTest prints a parameter through this operator, so a failure shows the case name instead of
// a dump of the struct.
std::ostream& operator<<(std::ostream& out, const ReadCase& c) {
    return out << c.name;
}

class JSONReadTest : public testing::TestWithParam<ReadCase> {
protected:
    AutoreleasePool pool;
};

TEST_P(JSONReadTest, ConvertsAndPrintsBack) {
    const ReadCase& c = GetParam();
    JSONObject* json = JSONParser::parserData(c.text);
    ASSERT_NE(json, nullptr);
    EXPECT_EQ(json->isDictionaryJsonObject(), c.slot == Slot::Dictionary);
    EXPECT_EQ(json->isArrayJsonObject(), c.slot == Slot::Array);
    EXPECT_EQ(json->getIsArray(), c.slot == Slot::Array);
    // Slot::None takes the dictionary branch too, and what that getter returns must then print as
    // empty text.
    Ref* result = c.slot == Slot::Array ? static_cast<Ref*>(json->getArrayObject())
                                        : static_cast<Ref*>(json->getDictionaryObject());
    EXPECT_EQ(JSONParser::textOfObject(result), c.written);
}

// Numbers outside 32 bits are clamped, not wrapped: 4294967296 gives 2147483647 rather than 0. A
// duplicate name keeps its first position but takes the last value, so a, b, a prints a:3 before
// b:2. EndsAtNul passes the length 9 explicitly (7 characters, the NUL and one brace), since the
// string would otherwise end at the NUL and lose the tail. Backslashes pair from the left: two
// before udc00 are an escaped backslash followed by plain text, while three leave a real surrogate
// escape, which is refused.
const ReadCase kReadCases[] = {
    {"FractionsTruncateTowardZero", R"({"a":1.9,"b":-1.9})", Slot::Dictionary, R"({"a":1,"b":-1})"},
    {"BooleansBecomeIntegers", R"({"ok":true,"no":false})", Slot::Dictionary, R"({"ok":1,"no":0})"},
    {"FirstMemberNullHoldsNothing", R"({"a":null,"b":2})", Slot::None, ""},
    {"LaterNullIsEmptyDictionary", R"({"b":2,"a":null})", Slot::Dictionary, R"({"b":2,"a":{}})"},
    {"EmptyArrayDocumentIsDictionary", "[]", Slot::Dictionary, "{}"},
    {"ArrayDocument", R"([1,"x"])", Slot::Array, R"([1,"x"])"},
    {"NestedEmptyArray", R"({"l":[]})", Slot::Dictionary, R"({"l":[]})"},
    {"NestedEmptyDictionary", R"({"d":{}})", Slot::Dictionary, R"({"d":{}})"},
    {"EmptyObject", " { } ", Slot::Dictionary, "{}"},
    {"FirstElementNull", "[null,1]", Slot::None, ""},
    {"NullInsideArrayLeftOut", R"({"a":[1,null,2]})", Slot::Dictionary, R"({"a":[1,2]})"},
    {"LaterDuplicateReplaces", R"({"a":1,"b":2,"a":3})", Slot::Dictionary, R"({"a":3,"b":2})"},
    {"WhitespaceIsDropped", "{ \"m\" : [ 1 , { \"k\" : \"v\" } ] }", Slot::Dictionary,
     R"({"m":[1,{"k":"v"}]})"},
    {"ScalarString", R"("abc")", Slot::None, ""},
    {"ScalarNumber", "42", Slot::None, ""},
    {"EmptyText", "", Slot::None, ""},
    {"NotJson", "hello {", Slot::None, ""},
    {"Truncated", R"({"a":[1,2)", Slot::None, ""},
    {"TrailingGarbage", R"({"a":1}x)", Slot::None, ""},
    {"EndsAtNul", std::string("{\"a\":1}\0{", 9), Slot::Dictionary, R"({"a":1})"},
    {"Above32Bits", R"({"n":4294967296})", Slot::Dictionary, R"({"n":2147483647})"},
    {"Below32Bits", R"({"n":-4294967296})", Slot::Dictionary, R"({"n":-2147483648})"},
    {"HugeUnsigned", R"({"n":18446744073709551615})", Slot::Dictionary, R"({"n":2147483647})"},
    {"HugeDouble", R"({"n":-1e300})", Slot::Dictionary, R"({"n":-2147483648})"},
    {"Int32Limits", R"({"a":2147483647,"b":-2147483648})", Slot::Dictionary,
     R"({"a":2147483647,"b":-2147483648})"},
    {"InvalidUtf8Refused", "{\"s\":\"\xff\"}", Slot::None, ""},
    {"EscapesRoundTrip", R"({"s":"a\"b\\c\n\u0001\u00e9\ud83d\ude00"})", Slot::Dictionary,
     "{\"s\":\"a\\\"b\\\\c\\n\\u0001\xc3\xa9\xf0\x9f\x98\x80\"}"},
    // An escaped surrogate without its partner is refused like invalid UTF-8:
    // accepted, two distinct names could become one when written again.
    {"LoneSurrogateNamesRefused", R"({"dddd\udd00ea":8,"dddd\ude00ea":8,"":0})", Slot::None, ""},
    {"LoneLowSurrogateRefused", R"({"s":"\udc00"})", Slot::None, ""},
    {"UpperCaseEscapeRefused", R"({"s":"\uDC00"})", Slot::None, ""},
    {"AfterEscapedBackslashRefused", R"({"s":"\\\udc00"})", Slot::None, ""},
    {"LowBeforeHighRefused", R"({"s":"\udfff\ud800"})", Slot::None, ""},
    {"LoneHighSurrogateRefused", R"({"s":"a\ud800b"})", Slot::None, ""},
    {"HighThenNonLowRefused", R"({"s":"\ud800\u0041"})", Slot::None, ""},
    {"LoneSurrogateInArrayRefused", R"([1,["\udbff"]])", Slot::None, ""},
    {"RawSurrogateBytesRefused", "{\"s\":\"\xed\xa0\x80\"}", Slot::None, ""},
    {"EscapedBackslashBeforeUIsText", R"({"s":"\\udc00"})", Slot::Dictionary, R"({"s":"\\udc00"})"},
    {"NonSurrogateEdBytesKept", "{\"s\":\"\xed\x9f\xbf\\ud7ff\"}", Slot::Dictionary,
     "{\"s\":\"\xed\x9f\xbf\xed\x9f\xbf\"}"},
};

INSTANTIATE_TEST_SUITE_P(Cases, JSONReadTest, testing::ValuesIn(kReadCases),
                         [](const auto& info) { return info.param.name; });

TEST(JSONDepthTest, DeepDocumentsAreRefusedWithoutExhaustingTheStack) {
    AutoreleasePool pool;
    // The large depth would overflow the stack if nesting were followed without a bound, while
    // kMaxDepth + 1 pins the exact point of refusal.
    for (size_t depth : {size_t(100000), size_t(JSONObject::kMaxDepth + 1)}) {
        SCOPED_TRACE(depth);
        std::string balanced = std::string(depth, '[') + std::string(depth, ']');
        EXPECT_FALSE(JSONParser::parserData(balanced)->isArrayJsonObject());
        EXPECT_FALSE(JSONParser::parserData(std::string(depth, '['))->isArrayJsonObject());
    }
    // Exactly kMaxDepth levels are still accepted, so the limit is inclusive.
    std::string deepest =
        std::string(JSONObject::kMaxDepth, '[') + "1" + std::string(JSONObject::kMaxDepth, ']');
    EXPECT_TRUE(JSONParser::parserData(deepest)->isArrayJsonObject());
}

// Converting one node of a reader's tree: the caller decides an empty
// array's kind, and a leading null is only left out.
TEST(JSONNodeTest, ConvertsOneNodeOfTheReadersTree) {
    AutoreleasePool pool;
    struct Case {
        const char* text;
        bool isArray;
        const char* written;
    };
    // The same "[]" appears twice because only the flag decides how it prints. The last text has
    // to pass rapidjson's own parse, as the assertion below demands, so its empty result comes
    // from the later steps and not from a syntax error.
    for (const Case& c :
         {Case{"[]", true, "[]"}, Case{"[]", false, "{}"}, Case{"[null,1]", false, "[1]"},
          Case{R"({"a":null})", false, R"({"a":{}})"}, Case{R"({"s":"\udc00"})", false, ""}}) {
        SCOPED_TRACE(std::string(c.text) + (c.isArray ? " as array" : ""));
        rapidjson::Document document;
        document.Parse(c.text);
        ASSERT_FALSE(document.HasParseError());
        JSONObject* json = JSONObject::create();
        EXPECT_EQ(JSONParser::textOfObject(json->parserNode(document, c.isArray)), c.written);
    }
}

// A Double or Bool is dropped together with its key, and inside an array the element vanishes, so
// the list of 1.0 and "s" prints as ["s"]. This differs from reading, where true and 1.9 become
// integers.
TEST(JSONWriteTest, LeavesOutKindsTheWireDoesNotKnow) {
    AutoreleasePool pool;
    Dictionary* d = Dictionary::create();
    d->setObject(Integer::create(1), "i");
    d->setObject(Double::create(2.5), "d");
    d->setObject(Bool::create(true), "b");
    Array* list = Array::create();
    list->addObject(Double::create(1));
    list->addObject(String::create("s"));
    d->setObject(list, "l");
    EXPECT_EQ(JSONParser::textOfObject(d), R"({"i":1,"l":["s"]})");
    // Only containers print as a document. A bare string or null still yields a String object,
    // with empty text.
    EXPECT_EQ(JSONParser::stringOfObject(String::create("x"))->getText(), "");
    EXPECT_EQ(JSONParser::stringOfObject(nullptr)->getText(), "");
}

TEST(JSONWriteTest, InvalidUtf8IsMendedSoOutputStaysJson) {
    AutoreleasePool pool;
    Dictionary* d = Dictionary::create();
    // The literal is split because a hex escape takes in every hex digit that follows, and the "b"
    // would become part of it. The bytes ff, c3 and e0 are respectively never valid, a two-byte
    // sequence cut short and a three-byte sequence cut short; each is replaced by U+FFFD, written
    // as ef bf bd.
    d->setObject(String::create("a\xff"
                                "b\xc3"),
                 "k\xe0");
    std::string text = JSONParser::textOfObject(d);
    EXPECT_EQ(text, "{\"k\xef\xbf\xbd\":\"a\xef\xbf\xbd"
                    "b\xef\xbf\xbd\"}");
    EXPECT_TRUE(JSONParser::parserData(text)->isDictionaryJsonObject());
}

TEST(JSONWriteTest, MatchDictionaryRoundTripsWithoutWhitespace) {
    AutoreleasePool pool;
    const std::string compact =
        R"({"match_id":"m1","players":[{"user_id":"u1","user_data":{"nickname":"Ann"}},)"
        R"({"user_id":"u2","user_data":{"nickname":"Bo"}}],"match_data":{"letters":)"
        R"("ABCDEFGHIKLMNOPRSTUVWYAB","letter_stats":[0,1,2,3,4,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,)"
        R"(0,0,0,0,0],"played_words":{"u1":[{"word":"CAT","index":[2,0,19]}]},)"
        R"("last_player":"u1"}})";
    // Spaces may be added after every comma and colon because no string inside this text contains
    // either character; one that did would be altered and the comparison would fail.
    std::string spaced;
    for (char c : compact) {
        spaced += c;
        if (c == ',' || c == ':') {
            spaced += ' ';
        }
    }
    JSONObject* json = JSONParser::parserData(spaced);
    ASSERT_TRUE(json->isDictionaryJsonObject());
    // Equality with the compact text also requires members to be printed in the order they were
    // read.
    EXPECT_EQ(JSONParser::textOfObject(json->getDictionaryObject()), compact);
}

} // namespace
