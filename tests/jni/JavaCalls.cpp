/*
 * Calls static Java methods for the tests and copies text between C++ strings and Java byte
 * arrays. A call opens a local frame, looks the method up by name, runs it, turns a leftover
 * exception into a test failure and closes the frame. The call log is read through the same
 * helpers, its size first and then its entries by index. The calling thread must be attached to
 * the running JVM, since the environment is null otherwise.
 */
#include "JavaCalls.h"

#include "JavaMachine.h"

#include <gtest/gtest.h>

#include <cstdarg>

namespace {

void expectNoException(JNIEnv* env, const char* method) {
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        // Cleared so that later JNI calls may run; the failure added below is non-fatal, so the
        // caller carries on.
        env->ExceptionClear();
        ADD_FAILURE() << "Java exception from " << method;
    }
}

struct StaticMethod {
    jclass type = nullptr;
    jmethodID method = nullptr;
};

StaticMethod lookUp(JNIEnv* env, const char* className, const char* method, const char* signature) {
    StaticMethod found;
    found.type = env->FindClass(className);
    // A failed FindClass leaves an exception pending and no class to search. The check below
    // reports it, and callers see a null method.
    if (found.type) {
        found.method = env->GetStaticMethodID(found.type, method, signature);
    }
    expectNoException(env, method);
    return found;
}

} // namespace

jbyteArray JavaCalls::bytes(JNIEnv* env, std::string_view value) {
    // The length is passed explicitly, so a NUL inside the text survives. The caller owns the
    // local reference returned.
    jbyteArray array = env->NewByteArray(static_cast<jsize>(value.size()));
    env->SetByteArrayRegion(array, 0, static_cast<jsize>(value.size()),
                            reinterpret_cast<const jbyte*>(value.data()));
    return array;
}

std::string JavaCalls::bytesOf(JNIEnv* env, jbyteArray array) {
    if (!array) {
        return {};
    }
    std::string value(static_cast<size_t>(env->GetArrayLength(array)), '\0');
    env->GetByteArrayRegion(array, 0, static_cast<jsize>(value.size()),
                            reinterpret_cast<jbyte*>(value.data()));
    return value;
}

void JavaCalls::callStatic(const char* className, const char* method, const char* signature, ...) {
    JNIEnv* env = JavaMachine::getEnv();
    // The frame frees the class reference and whatever the call leaves behind. References passed
    // as arguments belong to the caller's frame and outlive this one.
    env->PushLocalFrame(8);
    if (StaticMethod found = lookUp(env, className, method, signature); found.method) {
        va_list args;
        va_start(args, signature);
        env->CallStaticVoidMethodV(found.type, found.method, args);
        va_end(args);
        expectNoException(env, method);
    }
    env->PopLocalFrame(nullptr);
}

jboolean JavaCalls::callStaticBoolean(const char* className, const char* method,
                                      const char* signature, ...) {
    JNIEnv* env = JavaMachine::getEnv();
    // This is the answer when the lookup fails, which has by then failed the test too.
    jboolean result = JNI_FALSE;
    env->PushLocalFrame(8);
    if (StaticMethod found = lookUp(env, className, method, signature); found.method) {
        va_list args;
        va_start(args, signature);
        result = env->CallStaticBooleanMethodV(found.type, found.method, args);
        va_end(args);
        expectNoException(env, method);
    }
    env->PopLocalFrame(nullptr);
    return result;
}

jint JavaCalls::callStaticInt(const char* className, const char* method, const char* signature,
                              ...) {
    JNIEnv* env = JavaMachine::getEnv();
    jint result = 0;
    env->PushLocalFrame(8);
    if (StaticMethod found = lookUp(env, className, method, signature); found.method) {
        va_list args;
        va_start(args, signature);
        result = env->CallStaticIntMethodV(found.type, found.method, args);
        va_end(args);
        expectNoException(env, method);
    }
    env->PopLocalFrame(nullptr);
    return result;
}

std::vector<RecordedCall> JavaCalls::recordedCalls() {
    JNIEnv* env = JavaMachine::getEnv();
    std::vector<RecordedCall> calls;
    // A failed call gives 0, and so an empty list.
    const jint size = callStaticInt(kCallLog, "size", "()I");
    env->PushLocalFrame(8);
    StaticMethod name = lookUp(env, kCallLog, "name", "(I)[B");
    StaticMethod argument = lookUp(env, kCallLog, "argument", "(I)[B");
    StaticMethod thread = lookUp(env, kCallLog, "thread", "(I)[B");
    auto read = [env](const StaticMethod& part, jint index) {
        auto array =
            static_cast<jbyteArray>(env->CallStaticObjectMethod(part.type, part.method, index));
        expectNoException(env, "CallLog");
        std::string value = bytesOf(env, array);
        // The frame has room for 8 references and three are classes. Without this, two entries
        // would add six arrays and reach 9, enough for checked JNI to warn.
        env->DeleteLocalRef(array);
        return value;
    };
    if (name.method && argument.method && thread.method) {
        for (jint index = 0; index < size; ++index) {
            calls.push_back({read(name, index), read(argument, index), read(thread, index)});
        }
    }
    env->PopLocalFrame(nullptr);
    return calls;
}

int JavaCalls::recordedCount() {
    return callStaticInt(kCallLog, "count", "()I");
}

void JavaCalls::clearCalls() {
    callStatic(kCallLog, "clear", "()V");
}
