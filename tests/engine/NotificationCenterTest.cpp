/*
 * Checks the order in which posted notifications reach their observers and what happens when
 * observers change the registrations, or post again, in the middle of a post. Observers are told
 * apart by address alone, so the fixture's integers serve as keys and their values are not read.
 * Callbacks append to the fixture's calls list, which is then compared with the expected sequence.
 */
#include "EngineTestSupport.h"

#include "engine/NotificationCenter.h"
#include "engine/String.h"

#include <string>
#include <vector>

namespace {

class NotificationCenterTest : public EngineTest {
public:
    // The members are public because test bodies belong to a derived class, and their lambdas
    // could not reach protected members through a NotificationCenterTest reference. The instance
    // is looked up on each call, so a reset leaves no stale pointer behind.
    NotificationCenter* center() { return NotificationCenter::getInstance(); }
    // Observer identities.
    int a = 0, b = 0, c = 0;
    std::vector<std::string> calls;
    bool nested = false;
};

TEST_F(NotificationCenterTest, ObserversRunInRegistrationOrderWithTheObject) {
    center()->addObserver(&b, "kDone", [&](Ref*) { calls.push_back("b"); });
    center()->addObserver(&a, "kDone", [&](Ref* object) {
        auto* text = dynamic_cast<String*>(object);
        calls.push_back("a:" + (text ? text->getText() : std::string("none")));
    });
    center()->addObserver(&c, "kOther", [&](Ref*) { calls.push_back("c"); });

    center()->postNotification("kDone", String::create("hello"));
    // Without an object the observers receive null; the dynamic_cast then gives null too, and the
    // note reads none.
    center()->postNotification("kDone");

    EXPECT_EQ(calls, (std::vector<std::string>{"b", "a:hello", "b", "a:none"}));
}

TEST_F(NotificationCenterTest, RemovalsAndAdditionsDuringAPost) {
    struct Case {
        const char* name;
        // What the first observer does while it runs.
        void (*during)(NotificationCenterTest&);
        std::vector<std::string> firstPost;
        std::vector<std::string> secondPost;
    };
    const Case cases[] = {
        {"removes a later observer",
         [](NotificationCenterTest& t) { t.center()->removeObserver(&t.b, "kEvent"); },
         {"a", "c"},
         {"a", "c"}},
        {"removes itself",
         [](NotificationCenterTest& t) { t.center()->removeAllObservers(&t.a); },
         {"a", "b", "c"},
         {"b", "c"}},
        {"adds a new observer",
         [](NotificationCenterTest& t) {
             // The newcomer waits for the next post. There a registers it a second time, yet new
             // is still called just once.
             t.center()->addObserver(&t, "kEvent", [&t](Ref*) { t.calls.push_back("new"); });
         },
         {"a", "b", "c"},
         {"a", "b", "c", "new"}},
        {"posts again from inside",
         [](NotificationCenterTest& t) {
             // The flag lets only the first call post again; without it the posts would recurse
             // without end. The outer a posts, the inner post runs a and b, then the outer post
             // carries on with b. c was removed before the inner post, so both skip it.
             if (!t.nested) {
                 t.nested = true;
                 t.center()->removeObserver(&t.c, "kEvent");
                 t.center()->postNotification("kEvent");
             }
         },
         {"a", "a", "b", "b"},
         {"a", "b"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The cases share one fixture, so observers left by the previous case must go before new
        // ones are added.
        NotificationCenter::reset();
        calls.clear();
        nested = false;
        center()->addObserver(&a, "kEvent", [this, &test](Ref*) {
            calls.push_back("a");
            test.during(*this);
        });
        center()->addObserver(&b, "kEvent", [this](Ref*) { calls.push_back("b"); });
        center()->addObserver(&c, "kEvent", [this](Ref*) { calls.push_back("c"); });

        center()->postNotification("kEvent");
        EXPECT_EQ(calls, test.firstPost);
        calls.clear();
        center()->postNotification("kEvent");
        EXPECT_EQ(calls, test.secondPost);
    }
}

TEST_F(NotificationCenterTest, RemovingOneNameKeepsTheObserversOtherNames) {
    center()->addObserver(&a, "kOne", [&](Ref*) { calls.push_back("one"); });
    center()->addObserver(&a, "kTwo", [&](Ref*) { calls.push_back("two"); });
    center()->removeObserver(&a, "kOne");
    center()->postNotification("kOne");
    center()->postNotification("kTwo");
    EXPECT_EQ(calls, (std::vector<std::string>{"two"}));
    EXPECT_EQ(center()->getObserverCount(), 1u);
}

TEST_F(NotificationCenterTest, ObjectStaysAliveWhileObserversDropItsLastOwner) {
    RefPtr<String> owned = String::create("kept");
    String* seen = owned;
    center()->addObserver(&a, "kEvent", [&](Ref*) { owned = nullptr; });
    center()->addObserver(&b, "kEvent", [&](Ref* object) {
        auto* text = dynamic_cast<String*>(object);
        calls.push_back(text ? text->getText() : "gone");
    });
    director()->stepFrame(0); // the object's only owner is now `owned`
    // The first observer clears the last owner while the post is still running. The second can
    // read the text only if the centre holds its own reference until the post ends.
    center()->postNotification("kEvent", seen);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept"}));
}

} // namespace
