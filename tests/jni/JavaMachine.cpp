#include "JavaMachine.h"

#include "JavaCalls.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <utility>

namespace {

JavaVM* machine = nullptr;
JNIEnv* mainEnv = nullptr;
std::mutex outputMutex;
std::string output;

jint JNICALL captureOutput(FILE*, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) {
        return 0;
    }
    std::string text(static_cast<size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.pop_back();
    std::lock_guard lock(outputMutex);
    output += text;
    return length;
}

const ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new JavaMachine);

} // namespace

// The JVM keeps its own allocations (method ids, threads, zip readers) until
// the process ends; they are not ours to free. Only allocations made through
// the JVM's allocator or its zip reader are excused, so a leak in the bridge
// is still reported even when Java called it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:os::malloc\n"
           "leak:os::strdup\n"
           "leak:libzip.so\n"
           "leak:libz.so\n";
}

void JavaMachine::SetUp() {
    std::string classPath = std::string("-Djava.class.path=") + GLYPHMOOR_JNI_TEST_CLASSPATH;
    std::string library = std::string("-Dglyphmoor.library=") + GLYPHMOOR_JNI_LIBRARY;
    JavaVMOption options[] = {
        {const_cast<char*>(classPath.c_str()), nullptr},
        {const_cast<char*>(library.c_str()), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        // A short-lived JVM: no compiler threads worth starting, little heap.
        {const_cast<char*>("-Xint"), nullptr},
        {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
        {const_cast<char*>("-Xmx64m"), nullptr},
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureOutput)},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_6;
    args.nOptions = static_cast<jint>(std::size(options));
    args.options = options;
    args.ignoreUnrecognized = JNI_FALSE;
    void* env = nullptr;
    ASSERT_EQ(JNI_CreateJavaVM(&machine, &env, &args), JNI_OK);
    mainEnv = static_cast<JNIEnv*>(env);
    // Loading the host class loads the bridge library, as an app would.
    jclass host = mainEnv->FindClass(kHostClass);
    if (!host) {
        mainEnv->ExceptionDescribe();
        mainEnv->ExceptionClear();
    }
    ASSERT_NE(host, nullptr) << "the host class or the bridge library did not load";
    mainEnv->DeleteLocalRef(host);
    // The real host class, its twelve calls handed to a recorder.
    JavaCalls::callStatic(kRecordingServices, "install", "()V");
}

void JavaMachine::TearDown() {
    if (machine) {
        machine->DestroyJavaVM();
        machine = nullptr;
        mainEnv = nullptr;
    }
}

JavaVM* JavaMachine::getVM() {
    return machine;
}

JNIEnv* JavaMachine::getEnv() {
    void* env = nullptr;
    if (!machine || machine->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

std::string JavaMachine::takeOutput() {
    std::lock_guard lock(outputMutex);
    return std::exchange(output, {});
}
