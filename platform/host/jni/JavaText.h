#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

// Text across JNI as real UTF-8, coded by Java's own UTF-8 charset. JNI's
// "modified UTF-8" (NewStringUTF, GetStringUTFChars) would split characters
// outside the Basic Multilingual Plane into surrogate halves and cut at NUL.
// Each function leaves no local reference behind but the one it returns.

// A byte array holding exactly `bytes`; null when it cannot be made (an
// exception may then be pending).
jbyteArray newJavaBytes(JNIEnv* env, std::string_view bytes);

// A Java string decoded from `utf8` (malformed bytes become U+FFFD); null
// when it cannot be made (an exception may then be pending).
jstring newJavaString(JNIEnv* env, std::string_view utf8);

// The UTF-8 bytes of `text`; none for a null string or when the text cannot
// be read (an exception may then be pending).
std::optional<std::string> utf8BytesOf(JNIEnv* env, jstring text);
