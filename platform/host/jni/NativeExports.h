#pragma once

#include <jni.h>

// What the Java host class "org/veltrin/glyphmoor/Glyphmoor" declares native.
// Each hands its event to the matching native entry point, on the calling
// (engine) thread; received strings are taken as their UTF-8 bytes. The
// caller is the class or the object whose native method ran.
extern "C" {

// A null message is not a message: nothing is posted.
JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_Glyphmoor_didRecvMessage(JNIEnv* env,
                                                                           jobject caller,
                                                                           jstring message);
JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_Glyphmoor_didOpen(JNIEnv* env, jobject caller);
JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_Glyphmoor_didClose(JNIEnv* env, jobject caller);
JNIEXPORT void JNICALL
Java_org_veltrin_glyphmoor_Glyphmoor_applicationDidEnterBackground(JNIEnv* env, jobject caller);
JNIEXPORT void JNICALL
Java_org_veltrin_glyphmoor_Glyphmoor_applicationDidEnterForground(JNIEnv* env, jobject caller);
// A null report is ignored.
JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_Glyphmoor_alertViewDidDismiss(JNIEnv* env,
                                                                                jobject caller,
                                                                                jstring report);

// Loading the library makes a JniHost for the default host class the
// current host, for the whole run.
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* reserved);
}
