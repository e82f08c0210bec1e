#pragma once

#include <jni.h>

// What the Java view class "org/veltrin/glyphmoor/GlyphmoorView" declares
// native: the phone's window, frame loop and input handed to the engine
// (PhoneView), all on the engine's thread. Positions are view pixels,
// origin top left; text arrives as its UTF-8 bytes.
extern "C" {

// Null once running, else why not.
JNIEXPORT jstring JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_start(JNIEnv* env, jclass,
                                                                         jint width, jint height,
                                                                         jstring resourceDir,
                                                                         jstring dataDir);
JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_frame(JNIEnv* env, jclass,
                                                                      jdouble seconds);
JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_touchBegan(JNIEnv* env, jclass,
                                                                           jint id, jfloat x,
                                                                           jfloat y);
JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_touchMoved(JNIEnv* env, jclass,
                                                                           jint id, jfloat x,
                                                                           jfloat y);
JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_touchEnded(JNIEnv* env, jclass,
                                                                           jint id, jfloat x,
                                                                           jfloat y);
JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_touchCancelled(JNIEnv* env, jclass,
                                                                               jint id);
// False when no screen took the key.
JNIEXPORT jboolean JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_backKey(JNIEnv* env, jclass);
JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_pause(JNIEnv* env, jclass);
JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_resume(JNIEnv* env, jclass);
// A null text types nothing.
JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_insertText(JNIEnv* env, jclass,
                                                                           jstring text);
JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_deleteBackward(JNIEnv* env, jclass);
JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_pressReturn(JNIEnv* env, jclass);
JNIEXPORT jboolean JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_isKeyboardOpen(JNIEnv* env,
                                                                                   jclass);
// A visible label on the running scene reads exactly `text`.
JNIEXPORT jboolean JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_isTextShown(JNIEnv* env, jclass,
                                                                                jstring text);
// Null once saved, else why not.
JNIEXPORT jstring JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_saveFrame(JNIEnv* env, jclass,
                                                                             jstring path);
JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_autoplay(JNIEnv* env, jclass,
                                                                         jstring name);
JNIEXPORT jboolean JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_isAutoplayFinished(JNIEnv* env,
                                                                                       jclass);
}
