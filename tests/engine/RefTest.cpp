/*
 * Pins down the lifetime rules of reference counted objects: the autorelease pool, RefPtr, and the
 * Array and Dictionary containers. Most checks read the live count kept by Probe, after draining a
 * pool or clearing an owner, to see whether an object died at that moment. The tests that create
 * objects open their own pool first, because create hands the new object to the current pool.
 */
#include "engine/Array.h"
#include "engine/AutoreleasePool.h"
#include "engine/Dictionary.h"
#include "engine/Integer.h"
#include "engine/RefPtr.h"
#include "engine/String.h"

#include <gtest/gtest.h>

namespace {

// Counts live instances so a test can see exactly when one dies.
class Probe : public Ref {
public:
    // The count is shared by the tests of the process, which compare it with fixed numbers, so a
    // test must end with no probe left alive.
    static inline int alive = 0;
    static Probe* create() { return createAutoreleased<Probe>(); }
    bool init() { return true; }
    Probe() { ++alive; }
    ~Probe() override { --alive; }
};

// Autoreleases another probe from its destructor, as an owner that builds
// a parting message would.
class ChainProbe : public Ref {
public:
    static ChainProbe* create() { return createAutoreleased<ChainProbe>(); }
    bool init() { return true; }
    ~ChainProbe() override { Probe::create(); }
};

TEST(RefTest, CreatedObjectLivesUntilItsPoolDrains) {
    AutoreleasePool pool;
    Probe* probe = Probe::create();
    EXPECT_EQ(Probe::alive, 1);
    // The single reference is the one the pool will release; the raw pointer adds none.
    EXPECT_EQ(probe->getReferenceCount(), 1u);
    EXPECT_TRUE(pool.contains(probe));
    pool.drain();
    EXPECT_EQ(Probe::alive, 0);
}

TEST(RefTest, OwnerKeepsObjectAcrossFrames) {
    AutoreleasePool pool;
    RefPtr<Probe> kept = Probe::create();
    for (int frame = 0; frame < 3; ++frame) {
        Probe::create(); // a throwaway each frame
        pool.drain();
        EXPECT_EQ(Probe::alive, 1) << "frame " << frame;
    }
    kept = nullptr;
    EXPECT_EQ(Probe::alive, 0);
}

TEST(RefTest, DrainReleasesObjectsAutoreleasedWhileDraining) {
    AutoreleasePool pool;
    ChainProbe::create();
    // Destroying the ChainProbe puts a new Probe into the pool being drained, so one pass over the
    // original entries would leave that one alive.
    pool.drain();
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(pool.getObjectCount(), 0u);
}

TEST(RefTest, NestedPoolRestoresOuterPool) {
    AutoreleasePool outer;
    {
        // The innermost pool is the current one and takes the probe. Leaving the block drains it
        // and makes outer current again.
        AutoreleasePool inner;
        Probe::create();
        EXPECT_EQ(&AutoreleasePool::getCurrent(), &inner);
    }
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(&AutoreleasePool::getCurrent(), &outer);
}

TEST(RefTest, RefPtrCopyMoveAndSelfAssignment) {
    AutoreleasePool pool;
    RefPtr<Probe> a = Probe::create();
    pool.drain();
    RefPtr<Probe> b = a;
    EXPECT_EQ(a->getReferenceCount(), 2u);
    // A move hands over the reference, so the count stays at 2 and b ends up empty.
    RefPtr<Probe> c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(c->getReferenceCount(), 2u);
    // Assigning the pointer it already holds must not release the object before retaining it; the
    // count is unchanged.
    c = c.get();
    EXPECT_EQ(c->getReferenceCount(), 2u);
    a = nullptr;
    c = nullptr;
    EXPECT_EQ(Probe::alive, 0);
}

TEST(RefTest, ArrayOwnsItsEntriesAndSkipsNull) {
    AutoreleasePool pool;
    RefPtr<Array> array = Array::create();
    array->addObject(Probe::create());
    array->addObject(nullptr);
    // An index past the end appends. With the null skipped, two entries remain.
    array->insertObject(Probe::create(), 99);
    pool.drain();
    EXPECT_EQ(array->count(), 2u);
    EXPECT_EQ(Probe::alive, 2);
    // After the swap, index 0 holds the probe that was inserted second, and removing it drops its
    // last reference.
    array->exchangeObjectAtIndex(0, 1);
    array->removeObjectAtIndex(0);
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(array->objectAtIndex(5), nullptr);
    array = nullptr;
    EXPECT_EQ(Probe::alive, 0);
}

TEST(RefTest, DictionaryKeepsFirstArrivalOrder) {
    AutoreleasePool pool;
    Dictionary* d = Dictionary::create();
    d->setObject(Integer::create(1), "b");
    d->setObject(Integer::create(2), "a");
    // Setting an existing key replaces the value but keeps the key's first place; setting null
    // removes the key.
    d->setObject(Integer::create(3), "b");
    EXPECT_EQ(d->allKeys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(static_cast<Integer*>(d->objectForKey("b"))->getValue(), 3);
    d->setObject(nullptr, "b");
    EXPECT_EQ(d->allKeys(), (std::vector<std::string>{"a"}));
}

TEST(RefTest, StringEqualityIsByTextAndKind) {
    AutoreleasePool pool;
    String* a = String::create("id-7");
    EXPECT_TRUE(a->isEqual(String::create("id-7")));
    EXPECT_FALSE(a->isEqual(String::create("id-8")));
    EXPECT_FALSE(a->isEqual(Integer::create(7)));
    EXPECT_FALSE(a->isEqual(nullptr));
    EXPECT_FALSE(stringsEqual(nullptr, a));
}

} // namespace
