/*
 * Java's own String class does the conversion in both directions: newJavaString passes a byte
 * array to its constructor, and utf8BytesOf calls getBytes and copies the array back. Both run as
 * a chain in which a step is taken only if the one before it gave a result, so a failed lookup is
 * not followed by another over its pending exception. Nothing is cached between calls, and no
 * exception is cleared here.
 */
#include "host/jni/JavaText.h"

#include <climits>

namespace {

// Every function below works inside its own local frame, so whatever it
// touches on the way (classes, the charset, arrays) is released on return.
constexpr jint kFrameCapacity = 8;

jobject utf8Charset(JNIEnv* env) {
    jclass charsets = env->FindClass("java/nio/charset/StandardCharsets");
    if (!charsets) {
        return nullptr;
    }
    jfieldID field = env->GetStaticFieldID(charsets, "UTF_8", "Ljava/nio/charset/Charset;");
    return field ? env->GetStaticObjectField(charsets, field) : nullptr;
}

} // namespace

jbyteArray newJavaBytes(JNIEnv* env, std::string_view bytes) {
    // jsize is a signed 32-bit type, so a greater length would not survive the cast below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        return nullptr;
    }
    const auto length = static_cast<jsize>(bytes.size());
    jbyteArray array = env->NewByteArray(length);
    if (array && length > 0) {
        env->SetByteArrayRegion(array, 0, length, reinterpret_cast<const jbyte*>(bytes.data()));
    }
    return array;
}

jstring newJavaString(JNIEnv* env, std::string_view utf8) {
    if (env->PushLocalFrame(kFrameCapacity) != JNI_OK) {
        return nullptr;
    }
    jobject text = nullptr;
    jbyteArray bytes = newJavaBytes(env, utf8);
    jobject charset = bytes ? utf8Charset(env) : nullptr;
    jclass stringClass = charset ? env->FindClass("java/lang/String") : nullptr;
    if (stringClass) {
        jmethodID constructor =
            env->GetMethodID(stringClass, "<init>", "([BLjava/nio/charset/Charset;)V");
        if (constructor) {
            text = env->NewObject(stringClass, constructor, bytes, charset);
        }
    }
    // Popping frees every reference made since the push and returns a new one to `text` in the
    // caller's frame; returning `text` itself would hand out a dead reference. A null `text` stays
    // null.
    return static_cast<jstring>(env->PopLocalFrame(text));
}

std::optional<std::string> utf8BytesOf(JNIEnv* env, jstring text) {
    // Null is tested first, so no frame is pushed for it. Once pushed, the frame must be popped on
    // every path.
    if (!text || env->PushLocalFrame(kFrameCapacity) != JNI_OK) {
        return std::nullopt;
    }
    std::optional<std::string> result;
    jobject charset = utf8Charset(env);
    jclass stringClass = charset ? env->GetObjectClass(text) : nullptr;
    jmethodID getBytes =
        stringClass ? env->GetMethodID(stringClass, "getBytes", "(Ljava/nio/charset/Charset;)[B")
                    : nullptr;
    auto bytes = getBytes ? static_cast<jbyteArray>(env->CallObjectMethod(text, getBytes, charset))
                          : nullptr;
    // If getBytes threw, the result stays empty. An empty string gives a zero-length array and so
    // an empty text, not nullopt.
    if (bytes && !env->ExceptionCheck()) {
        std::string copy(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
        env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(copy.size()),
                                reinterpret_cast<jbyte*>(copy.data()));
        result = std::move(copy);
    }
    env->PopLocalFrame(nullptr);
    return result;
}
