package org.veltrin.glyphmoor;

import java.nio.charset.StandardCharsets;
import org.veltrin.glyphmoor.test.CallLog;

/**
 * The host class as the native test sees it: the twelve methods the game calls, each recorded,
 * and the six events the host raises.
 */
public final class Glyphmoor {
    static {
        // The library under test, loaded as an app's activity would load it.
        String library = System.getProperty("glyphmoor.library");
        if (library != null) {
            System.load(library);
        }
    }

    private Glyphmoor() {}

    public static void openWebSocket() {
        CallLog.record("openWebSocket");
    }

    public static void sendMessage(byte[] message) {
        CallLog.record("sendMessage", message);
    }

    public static void setShowAdViewState(boolean show) {
        CallLog.record("setShowAdViewState", show);
    }

    public static void showNotification(String text) {
        CallLog.record("showNotification", text);
    }

    public static void showHelpView() {
        CallLog.record("showHelpView");
    }

    public static void dismissHelpView() {
        CallLog.record("dismissHelpView");
    }

    public static void hereWeDone() {
        CallLog.record("hereWeDone");
    }

    public static void tracEvent(String event) {
        CallLog.record("tracEvent", event);
    }

    public static void share() {
        CallLog.record("share");
    }

    public static void showAlertView(String description) {
        CallLog.record("showAlertView", description);
    }

    public static boolean isShowingAlertView() {
        CallLog.record("isShowingAlertView");
        return CallLog.isShowingAlertView();
    }

    public static void dismissAlertView() {
        CallLog.record("dismissAlertView");
    }

    public static native void didRecvMessage(String message);

    public static native void didOpen();

    public static native void didClose();

    public static native void applicationDidEnterBackground();

    public static native void applicationDidEnterForground();

    public static native void alertViewDidDismiss(String report);

    /** A message arriving on the socket, decoded by Java from its UTF-8 bytes. */
    public static void receive(byte[] message) {
        didRecvMessage(message == null ? null : new String(message, StandardCharsets.UTF_8));
    }

    public static void dismiss(byte[] report) {
        alertViewDidDismiss(report == null ? null : new String(report, StandardCharsets.UTF_8));
    }
}
