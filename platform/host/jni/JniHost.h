#pragma once

#include "host/HostImplementation.h"

#include <jni.h>

#include <map>
#include <string>
#include <string_view>

// The host of the phone build: the game's host calls become calls of static
// methods of one Java class. The class and the method are looked up on every
// call, so a Java side that lacks either (or is not loaded yet) only makes
// the call a silent no-op; the pending Java exception is cleared, as is one
// the Java method throws. Text goes out as a Java string decoded from UTF-8,
// "sendMessage" as a byte array of the message, and every local reference a
// call makes is released before it returns.
//
// Calls come from the engine's thread. A thread the JVM does not know yet is
// attached on its first call (named "glyphmoor engine") and detached when it
// ends.
class JniHost : public HostImplementation {
public:
    static constexpr const char* kDefaultClassName = "org/veltrin/glyphmoor/Glyphmoor";

    // `className` in JNI form, slashes between package parts.
    explicit JniHost(JavaVM* vm, std::string className = kDefaultClassName);
    ~JniHost() override;
    JniHost(const JniHost&) = delete;
    JniHost& operator=(const JniHost&) = delete;

    // Becomes the current host; the previous one is restored on destruction.
    void install();

    // A method for every signature whose argument and result this bridge can
    // pass (none, a flag, text, bytes; nothing or a flag back); null for any
    // other signature or a thread that cannot reach the JVM.
    const HostMethod* findMethod(std::string_view name, std::string_view signature) override;

    const std::string& getClassName() const { return className; }

private:
    enum class Shape { Nothing, Flag, Text, Bytes, FlagResult };

    JNIEnv* getEnv();
    HostValue invoke(const std::string& name, const std::string& signature, Shape shape,
                     const HostValue& argument);

    JavaVM* vm;
    std::string className;
    std::map<std::string, HostMethod, std::less<>> methods;
    bool installed = false;
    HostImplementation* previous = nullptr;
};
