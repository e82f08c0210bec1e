/*
 * Checks what the host class's native methods do on the C++ side when Java calls them. The fixture
 * observes five notifications and sets the alert dismissal receiver, and both write into vectors
 * that the tests compare. Events without data are called on the host class directly, while
 * messages and dismissal reports go through a Java helper as byte arrays. TearDown removes the
 * observers and the receiver, because their callbacks point into the fixture.
 */
#include "JavaCalls.h"
#include "JavaMachine.h"

#include "engine/AutoreleasePool.h"
#include "engine/NotificationCenter.h"
#include "engine/String.h"
#include "host/NativeEntryPoints.h"

#include <optional>

namespace {

using namespace std::string_literals;

// What one post carried: the name, and the text of a string object if any.
struct Posted {
    std::string name;
    // Tells an empty string object from no object, as both leave the text empty.
    bool hasObject = false;
    std::string text;
};

// Every test observes all five, so a post under the wrong name is seen as well as a missing one.
const char* const kPostedNames[] = {
    kWebSocketAdapterDidRecvDataNotification,     kWebSocketAdapterDidFinishOpenNotification,
    kWebSocketAdapterDidCloseNotification,        kGameDataCenterDidEnterBackgroundNotification,
    kGameDataCenterDidEnterForgourndNotification,
};

// The exports are reached the way the host reaches them: the JVM calls the
// native methods of the host class, which the loaded library provides.
class NativeExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kPostedNames) {
            // Registered under the fixture's address, which is how TearDown removes them all in
            // one call.
            NotificationCenter::getInstance()->addObserver(this, name, [this, name](Ref* object) {
                auto* text = dynamic_cast<String*>(object);
                posted.push_back({name, object != nullptr, text ? text->getText() : ""});
            });
        }
        // The report is a view, so it is copied into a string before the callback returns.
        setAlertDismissReceiver([this](std::string_view report) { reports.emplace_back(report); });
        JavaMachine::takeOutput();
    }
    void TearDown() override {
        NotificationCenter::getInstance()->removeAllObservers(this);
        setAlertDismissReceiver(nullptr);
        EXPECT_FALSE(JavaMachine::getEnv()->ExceptionCheck());
        std::string printed = JavaMachine::takeOutput();
        EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
    }

    // No value sends a null array, while empty text sends an array of length zero.
    void receive(std::optional<std::string_view> message) {
        JNIEnv* env = JavaMachine::getEnv();
        jbyteArray bytes = message ? JavaCalls::bytes(env, *message) : nullptr;
        JavaCalls::callStatic(kHostEvents, "receive", "([B)V", bytes);
        // The array was made outside the frame callStatic opens, so it has to be released here.
        env->DeleteLocalRef(bytes);
    }
    void dismiss(std::optional<std::string_view> report) {
        JNIEnv* env = JavaMachine::getEnv();
        jbyteArray bytes = report ? JavaCalls::bytes(env, *report) : nullptr;
        JavaCalls::callStatic(kHostEvents, "dismiss", "([B)V", bytes);
        env->DeleteLocalRef(bytes);
    }

    // As the first of these members it is built before the vectors and destroyed after them, so it
    // spans SetUp, the test and TearDown.
    AutoreleasePool pool;
    std::vector<Posted> posted;
    std::vector<std::string> reports;
};

struct EventCase {
    const char* method;
    const char* posts;
};

std::ostream& operator<<(std::ostream& out, const EventCase& c) {
    return out << c.method;
}

class NativeEventTest : public NativeExportsTest,
                        public ::testing::WithParamInterface<EventCase> {};

TEST_P(NativeEventTest, PostsItsNotificationWithoutAnObject) {
    JavaCalls::callStatic(kHostClass, GetParam().method, "()V");
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].name, GetParam().posts);
    EXPECT_FALSE(posted[0].hasObject);
}

INSTANTIATE_TEST_SUITE_P(
    Events, NativeEventTest,
    ::testing::Values(
        EventCase{"didOpen", kWebSocketAdapterDidFinishOpenNotification},
        EventCase{"didClose", kWebSocketAdapterDidCloseNotification},
        EventCase{"applicationDidEnterBackground", kGameDataCenterDidEnterBackgroundNotification},
        EventCase{"applicationDidEnterForground", kGameDataCenterDidEnterForgourndNotification}),
    [](const auto& info) { return std::string(info.param.method); });

// JNI's modified UTF-8 would change some of these: it writes a NUL as two bytes and a character
// outside the BMP as six instead of four.
const std::string kTexts[] = {
    R"({"msg_id":-3,"type":"update_match","push_id":"p1","word":"crème brûlée 😀"})",
    "",
    "a\0b"s,
    "𝄞 and 🐉 outside the BMP, Ω and é inside",
};

TEST_F(NativeExportsTest, AReceivedMessageIsPostedAsItsUtf8Bytes) {
    for (const std::string& text : kTexts) {
        SCOPED_TRACE(text);
        // Emptied so that the count and index below concern this text alone.
        posted.clear();
        receive(text);
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].name, kWebSocketAdapterDidRecvDataNotification);
        EXPECT_TRUE(posted[0].hasObject);
        EXPECT_EQ(posted[0].text, text);
    }
}

TEST_F(NativeExportsTest, ANullMessagePostsNothing) {
    receive(std::nullopt);
    EXPECT_TRUE(posted.empty());
}

TEST_F(NativeExportsTest, ADismissalReportReachesTheReceiverAsItsUtf8Bytes) {
    const std::string report =
        R"({"uuid":"match_option_view ✓","pressed_button_index":2,"cancel_button_index":0})";
    dismiss(report);
    // The null report must not reach the receiver: two calls, one report expected.
    dismiss(std::nullopt);
    EXPECT_EQ(reports, std::vector<std::string>{report});
    // Dismissals go to the receiver and must not be posted as notifications too.
    EXPECT_TRUE(posted.empty());
}

} // namespace
