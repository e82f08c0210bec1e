/*
 * Checks that calls made on Host arrive in Java through JniHost with the right method, argument
 * and thread. Most tests install a JniHost of their own, call Host's static functions and read
 * back what the Java call log recorded. Others cover missing classes and methods, exceptions, an
 * unattached thread and leaked local references. The fixture empties the log and the captured JVM
 * output before a test, then fails the test if an exception is pending or checked JNI printed a
 * warning.
 */
#include "JavaCalls.h"
#include "JavaMachine.h"

#include "host/Host.h"
#include "host/jni/JniHost.h"

#include <functional>
#include <thread>

namespace {

using namespace std::string_literals;

class JniHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both the log and the output outlive a test, so leftovers would be counted against the
        // next one.
        JavaCalls::clearCalls();
        JavaMachine::takeOutput();
    }
    void TearDown() override {
        JNIEnv* env = JavaMachine::getEnv();
        EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
        // The expectation above does not stop the function, so the exception is cleared here to
        // keep it out of the next test.
        env->ExceptionClear();
        // Checked JNI's complaints (a call without checking for an exception,
        // a bad reference) are warnings, not failures, unless read here.
        std::string printed = JavaMachine::takeOutput();
        EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
    }
};

struct HostCallCase {
    const char* label;
    std::function<void()> call;
    const char* name;
    std::string argument;
};

// Lets a failing case print its label in place of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const HostCallCase& c) {
    return out << c.label;
}

// Text outside the Basic Multilingual Plane, accents, quotes, and a NUL that
// JNI's modified UTF-8 would have cut the text at.
const std::string kMessage = R"({"type":"submit_match","word":"café","note":"naïve 😀 ü"})";
const std::string kNotification = "Zoë played \"ÆSIR\" 🎉🐉";
// The s suffix takes the length from the literal. Built from a plain pointer, the string would end
// after the six bytes of "before".
const std::string kWithNul = "before\0after 𝄞"s;

class JniHostCallTest : public JniHostTest, public ::testing::WithParamInterface<HostCallCase> {};

TEST_P(JniHostCallTest, ReachesTheJavaMethodWithItsArgument) {
    JniHost host(JavaMachine::getVM());
    // From here on Host's static functions go to this object, which must therefore outlive the
    // calls below.
    host.install();
    GetParam().call();
    auto calls = JavaCalls::recordedCalls();
    // Fatal, because the lines below index the first entry. It also catches a call that reaches
    // Java twice.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, GetParam().name);
    EXPECT_EQ(calls[0].argument, GetParam().argument);
}

// The twelve methods take 17 cases, since text with a NUL, empty text, malformed text and both
// flag values are tried separately. The labels become part of the test names, so they must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    TwelveMethods, JniHostCallTest,
    ::testing::Values(
        HostCallCase{"openWebSocket", [] { Host::openWebSocket(); }, "openWebSocket", ""},
        HostCallCase{"sendMessage", [] { Host::sendMessage(kMessage); }, "sendMessage", kMessage},
        HostCallCase{"sendMessageWithNul", [] { Host::sendMessage(kWithNul); }, "sendMessage",
                     kWithNul},
        HostCallCase{"sendEmptyMessage", [] { Host::sendMessage(""); }, "sendMessage", ""},
        HostCallCase{"showAd", [] { Host::setShowAdViewState(true); }, "setShowAdViewState",
                     "true"},
        HostCallCase{"hideAd", [] { Host::setShowAdViewState(false); }, "setShowAdViewState",
                     "false"},
        HostCallCase{"showNotification", [] { Host::showNotification(kNotification); },
                     "showNotification", kNotification},
        HostCallCase{"notificationWithNul", [] { Host::showNotification(kWithNul); },
                     "showNotification", kWithNul},
        // Bytes that are not UTF-8 arrive as the replacement character.
        HostCallCase{"malformedText",
                     [] {
                         // The literal is split because a hex escape takes every hex digit after
                         // it, and "b" is one. The expected bytes EF BF BD are U+FFFD in UTF-8.
                         Host::showNotification("a\xff"
                                                "b");
                     },
                     "showNotification",
                     "a\xef\xbf\xbd"
                     "b"},
        HostCallCase{"showHelpView", [] { Host::showHelpView(); }, "showHelpView", ""},
        HostCallCase{"dismissHelpView", [] { Host::dismissHelpView(); }, "dismissHelpView", ""},
        HostCallCase{"hereWeDone", [] { Host::hereWeDone(); }, "hereWeDone", ""},
        HostCallCase{"tracEvent", [] { Host::tracEvent("new_match;random"); }, "tracEvent",
                     "new_match;random"},
        HostCallCase{"share", [] { Host::share(); }, "share", ""},
        HostCallCase{"showAlertView", [] { Host::showAlertView(kMessage); }, "showAlertView",
                     kMessage},
        HostCallCase{"isShowingAlertView", [] { Host::isShowingAlertView(); }, "isShowingAlertView",
                     ""},
        HostCallCase{"dismissAlertView", [] { Host::dismissAlertView(); }, "dismissAlertView", ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(JniHostTest, IsShowingAlertViewAnswersWhatJavaReturns) {
    JniHost host(JavaMachine::getVM());
    host.install();
    // Both values are tried, so a host that gives a constant answer fails one of them.
    for (bool showing : {true, false}) {
        SCOPED_TRACE(showing);
        JavaCalls::callStatic(kCallLog, "setShowingAlertView", "(Z)V",
                              static_cast<jboolean>(showing));
        EXPECT_EQ(Host::isShowingAlertView(), showing);
    }
}

TEST_F(JniHostTest, LoadingTheLibraryInstallsAHostForTheGameClass) {
    // No host is installed here, so the one found has to come from loading the library in the test
    // environment. The cast gives null for another kind of host or for none.
    auto* loaded = dynamic_cast<JniHost*>(Host::getImplementation());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getClassName(), "org/veltrin/glyphmoor/Glyphmoor");
    Host::showHelpView();
    auto calls = JavaCalls::recordedCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "showHelpView");
}

// The partial class lacks "share", has "isShowingAlertView" returning an int
// and "tracEvent" as an instance method: all three are skipped, the rest of
// the class still works, and no exception is left for the engine's thread.
TEST_F(JniHostTest, MethodsTheClassLacksAreSkipped) {
    JniHost host(JavaMachine::getVM(), "org/veltrin/glyphmoor/test/PartialGlyphmoor");
    host.install();
    // Java is told to answer true, so the false expected below differs from the value set here.
    JavaCalls::callStatic(kCallLog, "setShowingAlertView", "(Z)V", JNI_TRUE);
    Host::share();
    // Checked after each skipped call, because a failed JNI method lookup leaves an exception
    // pending that would otherwise be blamed on a later call.
    EXPECT_FALSE(JavaMachine::getEnv()->ExceptionCheck());
    EXPECT_FALSE(Host::isShowingAlertView());
    EXPECT_FALSE(JavaMachine::getEnv()->ExceptionCheck());
    Host::tracEvent("settings;share");
    EXPECT_FALSE(JavaMachine::getEnv()->ExceptionCheck());
    Host::showHelpView();
    auto calls = JavaCalls::recordedCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "showHelpView");
}

// FindClass raises an exception for a class it can't find, so twelve calls in a row also show that
// one failure does not spoil the next call.
TEST_F(JniHostTest, AMissingClassSkipsEveryCall) {
    JniHost host(JavaMachine::getVM(), "org/veltrin/glyphmoor/Absent");
    host.install();
    Host::openWebSocket();
    Host::sendMessage(kMessage);
    Host::setShowAdViewState(true);
    Host::showNotification(kNotification);
    Host::showHelpView();
    Host::dismissHelpView();
    Host::hereWeDone();
    Host::tracEvent("a;b");
    Host::share();
    Host::showAlertView(kMessage);
    EXPECT_FALSE(Host::isShowingAlertView());
    Host::dismissAlertView();
    EXPECT_FALSE(JavaMachine::getEnv()->ExceptionCheck());
    EXPECT_EQ(JavaCalls::recordedCount(), 0);
}

TEST_F(JniHostTest, FindsOnlySignaturesItCanPass) {
    JniHost host(JavaMachine::getVM());
    struct Case {
        const char* name;
        // A std::string, unlike the name, so that a case can carry a NUL inside the signature.
        // "()V\0" has four bytes and must not be taken for "()V".
        std::string signature;
        bool found;
    };
    const Case cases[] = {
        {"sendMessage", "([B)V", true},
        {"isShowingAlertView", "()Z", true},
        {"showNotification", "(Ljava/lang/String;)V", true},
        {"sendMessage", "(I)V", false},
        {"showNotification", "(Ljava/lang/String;)Ljava/lang/String;", false},
        {"", "()V", false},
        {"share", "()V\0"s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.signature);
        EXPECT_EQ(host.findMethod(c.name, c.signature) != nullptr, c.found);
    }
    // Kept out of the table because its name field is a plain pointer and would end at the NUL.
    // Read that way the name is "share", which exists with this signature, so a host that ignores
    // the length would wrongly find it.
    EXPECT_EQ(host.findMethod("share\0V"s, "()V"), nullptr);
}

TEST_F(JniHostTest, AJavaExceptionIsClearedAndTheNextCallWorks) {
    JniHost host(JavaMachine::getVM());
    host.install();
    JavaCalls::callStatic(kCallLog, "setShowingAlertView", "(Z)V", JNI_TRUE);
    JavaCalls::callStatic(kCallLog, "setThrowNext", "(Z)V", JNI_TRUE);
    // A method that throws answers nothing, which reads as "not showing".
    EXPECT_FALSE(Host::isShowingAlertView());
    EXPECT_FALSE(JavaMachine::getEnv()->ExceptionCheck());
    // Armed a second time to cover a method without a result as well as the one that returns a
    // boolean.
    JavaCalls::callStatic(kCallLog, "setThrowNext", "(Z)V", JNI_TRUE);
    Host::showNotification("first");
    EXPECT_FALSE(JavaMachine::getEnv()->ExceptionCheck());
    Host::showNotification("second");
    auto calls = JavaCalls::recordedCalls();
    // The calls that throw are expected in the log too: isShowingAlertView, then "first", then
    // "second".
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].argument, "second");
}

TEST_F(JniHostTest, AnExceptionAlreadyPendingIsLeftForItsOwnerAndTheCallSkipped) {
    JniHost host(JavaMachine::getVM());
    host.install();
    JNIEnv* env = JavaMachine::getEnv();
    jclass error = env->FindClass("java/lang/IllegalStateException");
    ASSERT_EQ(env->ThrowNew(error, "pending before the call"), 0);
    Host::showHelpView();
    // The exception must still be there: the host may neither clear it nor call Java over it.
    EXPECT_TRUE(env->ExceptionCheck());
    // Cleared before the log is asked, since JNI does not allow class and method lookups while an
    // exception is pending.
    env->ExceptionClear();
    env->DeleteLocalRef(error);
    EXPECT_EQ(JavaCalls::recordedCount(), 0);
}

TEST_F(JniHostTest, AThreadUnknownToTheJvmIsAttachedAndDetachedWhenItEnds) {
    JniHost host(JavaMachine::getVM());
    host.install();
    std::thread engine([] {
        Host::showNotification("from the engine thread");
        Host::share();
    });
    // A joined thread has also run its thread-exit destructors, so a detach done there is finished
    // before Java is asked about the thread.
    engine.join();
    auto calls = JavaCalls::recordedCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].argument, "from the engine thread");
    EXPECT_EQ(calls[0].thread, "glyphmoor engine");
    EXPECT_EQ(calls[1].thread, "glyphmoor engine");
    JNIEnv* env = JavaMachine::getEnv();
    jstring name = env->NewStringUTF("glyphmoor engine");
    // A failed lookup would answer false as well, but it fails the test by itself.
    EXPECT_FALSE(
        JavaCalls::callStaticBoolean(kCallLog, "isThreadAlive", "(Ljava/lang/String;)Z", name));
    env->DeleteLocalRef(name);
}

// Checked JNI warns once the local references of a frame outgrow the
// capacity it was given. First, that it does for a known leak...
TEST_F(JniHostTest, CheckedJniReportsLocalReferenceGrowth) {
    JNIEnv* env = JavaMachine::getEnv();
    ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
    // A hundred arrays in a frame with room for 16 are certain to outgrow it.
    for (int i = 0; i < 100; ++i) {
        env->NewByteArray(1);
    }
    env->PopLocalFrame(nullptr);
    // Taking the output also removes the provoked warning, which TearDown would otherwise find.
    EXPECT_NE(JavaMachine::takeOutput().find("JNI local refs"), std::string::npos);
}

// ...then that 10,000 calls of every kind leave none behind.
TEST_F(JniHostTest, TenThousandCallsLeaveNoLocalReferences) {
    JniHost host(JavaMachine::getVM());
    host.install();
    // The log stops keeping entries but is still expected to count them, as the last check relies
    // on.
    JavaCalls::callStatic(kCallLog, "setKeeping", "(Z)V", JNI_FALSE);
    const std::function<void()> calls[] = {
        [] { Host::openWebSocket(); },
        [] { Host::sendMessage(kMessage); },
        [] { Host::setShowAdViewState(true); },
        [] { Host::showNotification(kNotification); },
        [] { Host::showHelpView(); },
        [] { Host::dismissHelpView(); },
        [] { Host::hereWeDone(); },
        [] { Host::tracEvent("a;b"); },
        [] { Host::share(); },
        [] { Host::showAlertView(kMessage); },
        [] { Host::isShowingAlertView(); },
        [] { Host::dismissAlertView(); },
    };
    JNIEnv* env = JavaMachine::getEnv();
    // The small frame makes a leak show: one reference lost per call of a single kind would leave
    // over 800 here.
    ASSERT_EQ(env->PushLocalFrame(16), JNI_OK);
    constexpr int kCalls = 10000;
    for (int i = 0; i < kCalls; ++i) {
        // With 12 kinds, 10,000 calls are 833 full rounds and 4 more, so the first four kinds run
        // 834 times and the others 833.
        calls[i % std::size(calls)]();
    }
    env->PopLocalFrame(nullptr);
    EXPECT_EQ(JavaMachine::takeOutput().find("JNI local refs"), std::string::npos);
    EXPECT_EQ(JavaCalls::recordedCount(), kCalls);
}

} // namespace
