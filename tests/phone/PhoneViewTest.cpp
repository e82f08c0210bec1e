// The phone library as a phone's Java side meets it: loaded into a JVM with
// checked JNI, reached only through the natives of the view and host
// classes, its host calls recorded by the Java side. Each case runs in a
// process of its own, so each starts the view afresh.

#include "JavaCalls.h"
#include "JavaMachine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace {

constexpr const char* kView = "org/veltrin/glyphmoor/GlyphmoorView";
constexpr const char* kStart = "(IILjava/lang/String;Ljava/lang/String;)Ljava/lang/String;";
// Half the design area: every position below is a design point halved, y
// measured from the top.
constexpr int kWidth = 360;
constexpr int kHeight = 640;

jstring javaString(JNIEnv* env, const std::string& text) {
    return env->NewStringUTF(text.c_str());
}

// What a native returned; an exception it threw fails the test.
std::optional<std::string> textOf(JNIEnv* env, jobject text) {
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        env->ExceptionClear();
        ADD_FAILURE() << "the native threw";
        return std::nullopt;
    }
    if (!text) {
        return std::nullopt;
    }
    const char* chars = env->GetStringUTFChars(static_cast<jstring>(text), nullptr);
    std::string copy(chars);
    env->ReleaseStringUTFChars(static_cast<jstring>(text), chars);
    return copy;
}

class PhoneViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = std::filesystem::temp_directory_path() /
                  ("glyphmoor-phone-view-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        JavaCalls::clearCalls();
        JavaMachine::takeOutput();
    }
    void TearDown() override {
        EXPECT_FALSE(JavaMachine::getEnv()->ExceptionCheck());
        std::string printed = JavaMachine::takeOutput();
        EXPECT_EQ(printed.find("WARNING"), std::string::npos) << printed;
        std::filesystem::remove_all(dataDir);
    }

    // Null once started, else the reason.
    std::optional<std::string> start(int width, int height, const std::string& resources,
                                     const std::string& data) {
        JNIEnv* env = JavaMachine::getEnv();
        env->PushLocalFrame(8);
        jclass view = env->FindClass(kView);
        jmethodID method = env->GetStaticMethodID(view, "start", kStart);
        jobject reason = env->CallStaticObjectMethod(
            view, method, width, height, javaString(env, resources), javaString(env, data));
        std::optional<std::string> text = textOf(env, reason);
        env->PopLocalFrame(nullptr);
        return text;
    }
    std::optional<std::string> startView() {
        return start(kWidth, kHeight, GLYPHMOOR_RESOURCE_DIR, dataDir.string());
    }
    std::optional<std::string> saveFrame(const std::string& path) {
        JNIEnv* env = JavaMachine::getEnv();
        env->PushLocalFrame(8);
        jclass view = env->FindClass(kView);
        jmethodID method =
            env->GetStaticMethodID(view, "saveFrame", "(Ljava/lang/String;)Ljava/lang/String;");
        std::optional<std::string> text =
            textOf(env, env->CallStaticObjectMethod(view, method, javaString(env, path)));
        env->PopLocalFrame(nullptr);
        return text;
    }

    bool isTextShown(const std::string& text) {
        JNIEnv* env = JavaMachine::getEnv();
        jstring value = javaString(env, text);
        bool shown =
            JavaCalls::callStaticBoolean(kView, "isTextShown", "(Ljava/lang/String;)Z", value);
        env->DeleteLocalRef(value);
        return shown;
    }

    // Frames of 1/60 s for `seconds`.
    void run(double seconds) {
        for (double end = now + seconds; now < end; now += 1.0 / 60) {
            JavaCalls::callStatic(kView, "frame", "(D)V", static_cast<jdouble>(now));
        }
    }
    // A tap at a view pixel (origin top left), as a finger would.
    void tap(float x, float y) {
        JavaCalls::callStatic(kView, "touchBegan", "(IFF)V", 3, static_cast<jfloat>(x),
                              static_cast<jfloat>(y));
        run(0.05);
        JavaCalls::callStatic(kView, "touchEnded", "(IFF)V", 3, static_cast<jfloat>(x),
                              static_cast<jfloat>(y));
        run(0.5);
    }
    void type(const std::string& text) {
        JNIEnv* env = JavaMachine::getEnv();
        jstring value = javaString(env, text);
        JavaCalls::callStatic(kView, "insertText", "(Ljava/lang/String;)V", value);
        env->DeleteLocalRef(value);
    }
    std::vector<std::string> argumentsOf(const std::string& name) {
        std::vector<std::string> found;
        for (const RecordedCall& call : JavaCalls::recordedCalls()) {
            if (call.name == name) {
                found.push_back(call.argument);
            }
        }
        return found;
    }
    // The game has seen the socket open; nobody is stored on the device.
    void startSignedOut() {
        ASSERT_EQ(startView(), std::nullopt);
        run(0.5);
        JavaCalls::callStatic(kHostClass, "didOpen", "()V");
        run(1);
    }

    std::filesystem::path dataDir;
    double now = 0;
};

TEST_F(PhoneViewTest, RefusesAViewItCannotStartThenStartsOnce) {
    struct BadStart {
        int width;
        int height;
        std::string resources;
        std::string data;
    };
    const std::string data = dataDir.string();
    const BadStart cases[] = {
        {0, kHeight, GLYPHMOOR_RESOURCE_DIR, data},      {kWidth, -1, GLYPHMOOR_RESOURCE_DIR, data},
        {100000, kHeight, GLYPHMOOR_RESOURCE_DIR, data}, {kWidth, kHeight, "", data},
        {kWidth, kHeight, GLYPHMOOR_RESOURCE_DIR, ""},
    };
    for (const BadStart& bad : cases) {
        SCOPED_TRACE(std::to_string(bad.width) + " x " + std::to_string(bad.height) + " '" +
                     bad.resources + "' '" + bad.data + "'");
        EXPECT_NE(start(bad.width, bad.height, bad.resources, bad.data), std::nullopt);
    }
    EXPECT_EQ(JavaCalls::recordedCount(), 0) << "a refused start ran the game";
    ASSERT_EQ(startView(), std::nullopt);
    EXPECT_EQ(argumentsOf("openWebSocket").size(), 1u);
    EXPECT_NE(startView(), std::nullopt) << "a second start was taken";
}

// "New Game" at the top of the list, then the nickname panel's OK: the taps
// land where they are meant to only if view pixels become design units the
// right way up and at the right scale.
TEST_F(PhoneViewTest, ANicknameTypedIntoTheViewGoesOutAsALogin) {
    startSignedOut();
    JavaCalls::clearCalls();
    tap(180, 60);
    ASSERT_TRUE(JavaCalls::callStaticBoolean(kView, "isKeyboardOpen", "()Z"))
        << "New Game did not open the nickname panel";
    type("Ann");
    tap(180, (1280 - 693) / 2.0f);
    std::vector<std::string> sent = argumentsOf("sendMessage");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find(R"("type":"user_login")"), std::string::npos) << sent[0];
    EXPECT_NE(sent[0].find(R"("Ann")"), std::string::npos) << sent[0];
}

// What a script awaits: only a label that is visible on the running scene,
// reading exactly the text.
TEST_F(PhoneViewTest, SaysWhichTextIsOnTheScreen) {
    const std::string nickname = "Please Write Your Nickname!";
    EXPECT_FALSE(isTextShown("New Game")) << "text shown before the view ran";
    startSignedOut();
    struct Case {
        std::string text;
        bool beforeTap;
        bool afterTap;
    };
    const Case cases[] = {
        {"New Game", true, true},    {"New Gam", false, false}, {"new game", false, false},
        {" New Game", false, false}, {nickname, false, true},
    };
    for (bool tapped : {false, true}) {
        if (tapped) {
            tap(180, 60);
        }
        for (const Case& shown : cases) {
            SCOPED_TRACE("'" + shown.text + "'" + (tapped ? " after New Game" : ""));
            EXPECT_EQ(isTextShown(shown.text), tapped ? shown.afterTap : shown.beforeTap);
        }
    }
}

TEST_F(PhoneViewTest, TheBackKeyOnTheMainScreenReachesTheHost) {
    startSignedOut();
    JavaCalls::clearCalls();
    EXPECT_TRUE(JavaCalls::callStaticBoolean(kView, "backKey", "()Z"));
    EXPECT_EQ(argumentsOf("hereWeDone").size(), 1u);
}

TEST_F(PhoneViewTest, SavesTheLastFrameAsAPngOfTheViewsSize) {
    EXPECT_NE(saveFrame((dataDir / "early.png").string()), std::nullopt)
        << "a frame was saved before the view ran";
    startSignedOut();
    std::string path = (dataDir / "frame.png").string();
    ASSERT_EQ(saveFrame(path), std::nullopt);
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    ASSERT_TRUE(file.read(reinterpret_cast<char*>(header), sizeof header));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(header) + 1, 3), "PNG");
    auto big = [&](int at) {
        return header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    EXPECT_EQ(big(16), kWidth);
    EXPECT_EQ(big(20), kHeight);
    EXPECT_NE(saveFrame((dataDir / "no-such-folder" / "frame.png").string()), std::nullopt);
}

} // namespace
