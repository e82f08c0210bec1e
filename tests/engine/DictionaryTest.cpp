/*
 * Drives a Dictionary and a simple model side by side through the same sets and removals, then
 * compares the two at chosen sizes. Single changes go through set() and remove() so that both
 * sides move together; a test that empties the dictionary directly has to clear order and values
 * as well. expectSame() then checks count, key order, iteration and the lookup of present and
 * absent keys.
 */
#include "engine/Dictionary.h"
#include "engine/AutoreleasePool.h"
#include "engine/Integer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// The dictionary beside a plain model of what it must hold: keys in first
// arrival order and the value of each.
class DictionaryModelTest : public testing::Test {
protected:
    // Only a new key joins order; a replacement keeps its place, and the dictionary is held to the
    // same rule.
    void set(const std::string& key, int value) {
        dictionary->setObject(Integer::create(value), key);
        if (!values.count(key)) {
            order.push_back(key);
        }
        values[key] = value;
    }

    // Taken by value: a caller may pass order.front(), and the erase would change or destroy that
    // string before setObject() reads it.
    void remove(std::string key) {
        if (values.erase(key)) {
            order.erase(std::find(order.begin(), order.end(), key));
        }
        dictionary->setObject(nullptr, key);
    }

    void expectSame(const char* phase) {
        SCOPED_TRACE(phase);
        ASSERT_EQ(dictionary->count(), order.size());
        ASSERT_EQ(dictionary->allKeys(), order);
        size_t i = 0;
        for (const auto& [key, value] : *dictionary) {
            ASSERT_EQ(key, order[i++]);
            ASSERT_EQ(static_cast<Integer*>(value.get())->getValue(), values[key]);
        }
        for (const auto& [key, value] : values) {
            Integer* found = valueCast<Integer>(dictionary->objectForKey(key));
            ASSERT_NE(found, nullptr) << key;
            ASSERT_EQ(found->getValue(), value) << key;
        }
        for (const char* absent : {"", "k", "k-1", "missing", "k00"}) {
            ASSERT_EQ(dictionary->objectForKey(absent), nullptr) << absent;
        }
    }

    static std::string key(int i) {
        std::string text = "k";
        text += std::to_string(i);
        return text;
    }

    // Declared first, so it exists before Dictionary::create() runs and is destroyed after the
    // dictionary.
    AutoreleasePool pool;
    RefPtr<Dictionary> dictionary = Dictionary::create();
    std::vector<std::string> order;
    std::map<std::string, int> values;
};

// 7919 shares no factor with 5000, so the first loop visits every key once: k0, k2919, k838 and so
// on.
TEST_F(DictionaryModelTest, OrderLookupAndReplacementHoldAtEverySize) {
    // Arrival order unlike any sorted or hashed order.
    for (int i = 0; i < 5000; ++i) {
        set(key((i * 7919) % 5000), i);
        if (i == 3 || i == 8 || i == 9 || i == 100) {
            expectSame("growing");
        }
    }
    expectSame("grown");
    for (int i = 0; i < 5000; i += 3) {
        set(key(i), -i);
    }
    expectSame("replaced in place");
    for (int i = 0; i < 5000; i += 2) {
        remove(key(i));
    }
    remove("never there");
    expectSame("half removed");
    // Multiples of 4 were among the even keys just removed, so each is new again and goes to the
    // back.
    for (int i = 0; i < 5000; i += 4) {
        set(key(i), i + 1);
    }
    expectSame("re-added at the end");
    for (int i = 0; i < 4995; ++i) {
        remove(order.front());
    }
    expectSame("small again");
    for (int i = 0; i < 50; ++i) {
        set(key(i), i);
    }
    expectSame("grown again");
    dictionary->removeAllObjects();
    order.clear();
    values.clear();
    expectSame("emptied");
    set("k1", 1);
    expectSame("used after emptying");
}

TEST_F(DictionaryModelTest, ReservedRoomChangesNothingVisible) {
    dictionary->reserve(1000);
    for (int i = 0; i < 3; ++i) {
        set(key(i), i);
    }
    expectSame("reserved, few keys");
    // k0 is set at 0, 700 and 1400 and must end at 1400 while still first in order.
    for (int i = 0; i < 2000; ++i) {
        set(key(i % 700), i);
    }
    expectSame("past the reserved room");
}

} // namespace
