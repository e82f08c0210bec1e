/*
 * Bridges the Java view's static native methods to the single PhoneView. Numbers pass straight
 * through, booleans become JNI constants, and each Java string is first turned into bytes by
 * utf8BytesOf, whose result may hold no value. The two calls that can report a failure, start and
 * saveFrame, return null on success and a message otherwise. Null also comes back when a Java
 * exception is pending, in which case Java sees the exception instead of the result.
 */
#include "ViewExports.h"

#include "PhoneView.h"
#include "host/jni/JavaText.h"

namespace {

// PhoneView is created by the first call that gets here, whichever export that is.
PhoneView& view() {
    return PhoneView::getInstance();
}

jstring reason(JNIEnv* env, const std::string& why) {
    return newJavaString(env, why);
}

} // namespace

// The JVM finds these functions by name, built from package, class and method, so renaming any of
// those on the Java side means renaming the export too.
JNIEXPORT jstring JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_start(JNIEnv* env, jclass,
                                                                         jint width, jint height,
                                                                         jstring resourceDir,
                                                                         jstring dataDir) {
    auto resources = utf8BytesOf(env, resourceDir);
    // Converted only when the first string succeeded, because most JNI calls are not allowed while
    // an exception is pending.
    auto data = resources ? utf8BytesOf(env, dataDir) : std::nullopt;
    if (!resources || !data) {
        // No bytes can mean two things. With an exception pending, null lets it surface in Java
        // and no new string is made; otherwise the caller gets a readable reason.
        return env->ExceptionCheck() ? nullptr
                                     : reason(env, "the view needs a resource and a data folder");
    }
    // The Outcome lives through the whole if statement, so its error can still be read in the
    // branch.
    if (Outcome started = view().start(width, height, *resources, *data); !started) {
        return reason(env, started.getError());
    }
    return nullptr;
}

// Takes an absolute time in seconds, not the length of the frame; PhoneView works out the
// difference.
JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_frame(JNIEnv*, jclass,
                                                                      jdouble seconds) {
    view().frame(seconds);
}

JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_touchBegan(JNIEnv*, jclass, jint id,
                                                                           jfloat x, jfloat y) {
    view().touchBegan(id, x, y);
}

JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_touchMoved(JNIEnv*, jclass, jint id,
                                                                           jfloat x, jfloat y) {
    view().touchMoved(id, x, y);
}

JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_touchEnded(JNIEnv*, jclass, jint id,
                                                                           jfloat x, jfloat y) {
    view().touchEnded(id, x, y);
}

// Carries no position: the id alone tells the dispatcher which touch to drop.
JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_touchCancelled(JNIEnv*, jclass,
                                                                               jint id) {
    view().touchCancelled(id);
}

// JNI_FALSE also comes back while the view has not started, as PhoneView checks that before asking
// the dispatcher.
JNIEXPORT jboolean JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_backKey(JNIEnv*, jclass) {
    return view().backKey() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_pause(JNIEnv*, jclass) {
    view().pause();
}

JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_resume(JNIEnv*, jclass) {
    view().resume();
}

JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_insertText(JNIEnv* env, jclass,
                                                                           jstring text) {
    if (auto bytes = utf8BytesOf(env, text)) {
        view().insertText(*bytes);
    }
}

JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_deleteBackward(JNIEnv*, jclass) {
    view().deleteBackward();
}

JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_pressReturn(JNIEnv*, jclass) {
    view().pressReturn();
}

JNIEXPORT jboolean JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_isKeyboardOpen(JNIEnv*,
                                                                                   jclass) {
    return view().isKeyboardOpen() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_isTextShown(JNIEnv* env, jclass,
                                                                                jstring text) {
    auto bytes = utf8BytesOf(env, text);
    // && binds tighter than ?:, so a string without bytes gives JNI_FALSE and is never
    // dereferenced.
    return bytes && view().isTextShown(*bytes) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jstring JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_saveFrame(JNIEnv* env, jclass,
                                                                             jstring path) {
    auto file = utf8BytesOf(env, path);
    // Same split as in start: a pending exception goes to Java by itself, and a path without bytes
    // and without an exception gets a message.
    if (!file) {
        return env->ExceptionCheck() ? nullptr : reason(env, "no file to save the frame to");
    }
    if (Outcome saved = view().saveFrame(*file); !saved) {
        return reason(env, saved.getError());
    }
    return nullptr;
}

JNIEXPORT void JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_autoplay(JNIEnv* env, jclass,
                                                                         jstring name) {
    // A name without bytes leaves a running autoplay as it is; an empty name gets through here but
    // is ignored by PhoneView.
    if (auto player = utf8BytesOf(env, name)) {
        view().autoplay(*player);
    }
}

// Meant for polling: false before any autoplay, true once the match has ended, and false again
// after a new autoplay starts.
JNIEXPORT jboolean JNICALL Java_org_veltrin_glyphmoor_GlyphmoorView_isAutoplayFinished(JNIEnv*,
                                                                                       jclass) {
    return view().isAutoplayFinished() ? JNI_TRUE : JNI_FALSE;
}
