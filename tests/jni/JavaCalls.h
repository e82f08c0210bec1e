#pragma once

#include <jni.h>

#include <string>
#include <string_view>
#include <vector>

inline constexpr const char* kCallLog = "org/veltrin/glyphmoor/test/CallLog";
inline constexpr const char* kHostClass = "org/veltrin/glyphmoor/Glyphmoor";
// Raises the host's events through the host class's natives.
inline constexpr const char* kHostEvents = "org/veltrin/glyphmoor/test/HostEvents";
inline constexpr const char* kRecordingServices = "org/veltrin/glyphmoor/test/RecordingServices";

// One call a test host class recorded.
struct RecordedCall {
    std::string name;
    // Its argument as UTF-8 bytes ("true"/"false" for a flag, "" for none).
    std::string argument;
    std::string thread;
};

// The Java side of the tests, reached with plain JNI on the calling thread.
// A Java exception a call leaves fails the test and is cleared.
class JavaCalls {
public:
    static jbyteArray bytes(JNIEnv* env, std::string_view value);
    static std::string bytesOf(JNIEnv* env, jbyteArray array);

    // A static method of a class named in JNI form.
    static void callStatic(const char* className, const char* method, const char* signature, ...);
    static jboolean callStaticBoolean(const char* className, const char* method,
                                      const char* signature, ...);
    static jint callStaticInt(const char* className, const char* method, const char* signature,
                              ...);

    // The call log of the test host classes.
    static std::vector<RecordedCall> recordedCalls();
    static int recordedCount();
    static void clearCalls();
};
