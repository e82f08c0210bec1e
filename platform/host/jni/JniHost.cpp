#include "host/jni/JniHost.h"

#include "host/Host.h"
#include "host/jni/JavaText.h"

#include <optional>

namespace {

constexpr jint kJniVersion = JNI_VERSION_1_6;
// The class, the argument, and what a thrown exception brings along.
constexpr jint kCallFrameCapacity = 8;

// A thread attached here is detached when it ends: the JVM counts an
// attached thread as alive, and would wait for it at shutdown.
struct ThreadAttachment {
    JavaVM* vm = nullptr;
    ~ThreadAttachment() {
        if (vm) {
            vm->DetachCurrentThread();
        }
    }
};
thread_local ThreadAttachment attachment;

bool hasNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

const std::string* textOf(const HostValue& value) {
    return std::get_if<std::string>(&value);
}

} // namespace

JniHost::JniHost(JavaVM* vm, std::string className) : vm(vm), className(std::move(className)) {}

JniHost::~JniHost() {
    if (installed && Host::getImplementation() == this) {
        Host::setImplementation(previous);
    }
}

void JniHost::install() {
    if (!installed) {
        previous = Host::getImplementation();
        Host::setImplementation(this);
        installed = true;
    }
}

JNIEnv* JniHost::getEnv() {
    if (!vm) {
        return nullptr;
    }
    void* env = nullptr;
    jint status = vm->GetEnv(&env, kJniVersion);
    if (status == JNI_EDETACHED) {
        JavaVMAttachArgs args{kJniVersion, const_cast<char*>("glyphmoor engine"), nullptr};
        if (vm->AttachCurrentThread(&env, &args) != JNI_OK) {
            return nullptr;
        }
        attachment.vm = vm;
    } else if (status != JNI_OK) {
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

const HostMethod* JniHost::findMethod(std::string_view name, std::string_view signature) {
    std::string key = hostMethodKey(name, signature);
    if (auto found = methods.find(key); found != methods.end()) {
        return getEnv() ? &found->second : nullptr;
    }
    std::optional<Shape> shape;
    if (signature == "()V") {
        shape = Shape::Nothing;
    } else if (signature == "(Z)V") {
        shape = Shape::Flag;
    } else if (signature == "(Ljava/lang/String;)V") {
        shape = Shape::Text;
    } else if (signature == "([B)V") {
        shape = Shape::Bytes;
    } else if (signature == "()Z") {
        shape = Shape::FlagResult;
    }
    // JNI takes names as C strings: a NUL would name some other method.
    if (!shape || name.empty() || hasNul(name) || !getEnv()) {
        return nullptr;
    }
    HostMethod method = [this, name = std::string(name), signature = std::string(signature),
                         shape = *shape](const HostValue& argument) {
        return invoke(name, signature, shape, argument);
    };
    return &methods.emplace(std::move(key), std::move(method)).first->second;
}

HostValue JniHost::invoke(const std::string& name, const std::string& signature, Shape shape,
                          const HostValue& argument) {
    JNIEnv* env = getEnv();
    // An exception already pending is someone else's to handle, and no JNI
    // call may be made over it.
    if (!env || env->ExceptionCheck()) {
        return {};
    }
    if (env->PushLocalFrame(kCallFrameCapacity) != JNI_OK) {
        env->ExceptionClear();
        return {};
    }
    HostValue result;
    jclass type = hasNul(className) ? nullptr : env->FindClass(className.c_str());
    jmethodID method =
        type ? env->GetStaticMethodID(type, name.c_str(), signature.c_str()) : nullptr;
    if (method) {
        const std::string* given = textOf(argument);
        std::string_view text = given ? std::string_view(*given) : std::string_view();
        switch (shape) {
        case Shape::Nothing:
            env->CallStaticVoidMethod(type, method);
            break;
        case Shape::Flag: {
            const bool* flag = std::get_if<bool>(&argument);
            env->CallStaticVoidMethod(type, method, static_cast<jboolean>(flag && *flag));
            break;
        }
        case Shape::Text:
            if (jstring value = newJavaString(env, text)) {
                env->CallStaticVoidMethod(type, method, value);
            }
            break;
        case Shape::Bytes:
            if (jbyteArray value = newJavaBytes(env, text)) {
                env->CallStaticVoidMethod(type, method, value);
            }
            break;
        case Shape::FlagResult: {
            jboolean answer = env->CallStaticBooleanMethod(type, method);
            if (!env->ExceptionCheck()) {
                result = answer != JNI_FALSE;
            }
            break;
        }
        }
    }
    // A missing class or method, or a Java method that threw: the call is
    // skipped, and the engine's thread goes on with no exception pending.
    env->ExceptionClear();
    env->PopLocalFrame(nullptr);
    return result;
}
