/*
 * Calls from Java arrive here and go on to plain C++ functions, those with text only after
 * utf8BytesOf has read it. JNI_OnLoad prepares the opposite direction by installing the JniHost
 * through which the game calls Java. The JVM binds these functions by their exported names, so
 * each must match its Java declaration letter for letter.
 */
#include "host/jni/NativeExports.h"

#include "host/NativeEntryPoints.h"
#include "host/jni/JavaText.h"
#include "host/jni/JniHost.h"

// A text that cannot be read leaves its exception pending for the Java
// caller, where it belongs.

JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_Glyphmoor_didRecvMessage(JNIEnv* env, jobject,
                                                                           jstring message) {
    // The test is on the optional, not on the text: an empty message is still passed on.
    if (auto bytes = utf8BytesOf(env, message)) {
        nativeDidRecvMessage(*bytes);
    }
}

JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_Glyphmoor_didOpen(JNIEnv*, jobject) {
    nativeDidOpen();
}

JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_Glyphmoor_didClose(JNIEnv*, jobject) {
    nativeDidClose();
}

JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_Glyphmoor_applicationDidEnterBackground(JNIEnv*,
                                                                                          jobject) {
    nativeApplicationDidEnterBackground();
}

JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_Glyphmoor_applicationDidEnterForground(JNIEnv*,
                                                                                         jobject) {
    nativeApplicationDidEnterForground();
}

JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_Glyphmoor_alertViewDidDismiss(JNIEnv* env,
                                                                                jobject,
                                                                                jstring report) {
    if (auto bytes = utf8BytesOf(env, report)) {
        nativeAlertViewDidDismiss(*bytes);
    }
}

// The JVM calls this once it has loaded the library, and refuses the library if it does not
// support the version returned.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    // Lives for the process, like the library.
    static JniHost host(vm);
    host.install();
    return JNI_VERSION_1_6;
}
