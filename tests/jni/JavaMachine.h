#pragma once

#include <gtest/gtest.h>
#include <jni.h>

#include <string>

// The one JVM of the test binary (a process can create only one), started
// before the first test with checked JNI, the test host classes on its class
// path and the bridge library named for the host class to load. What the JVM
// prints (the checker's warnings among it) is captured for the tests to read.
class JavaMachine : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;

    static JavaVM* getVM();
    // The calling thread's environment; the main thread is always attached.
    static JNIEnv* getEnv();
    // Everything the JVM printed since the last call.
    static std::string takeOutput();
};
