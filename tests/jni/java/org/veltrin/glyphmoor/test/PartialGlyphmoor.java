package org.veltrin.glyphmoor.test;

/**
 * A host class that falls short: no "share", "isShowingAlertView" with another result type, and
 * "tracEvent" not static. Every other method is as in the real host class.
 */
public final class PartialGlyphmoor {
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

    public void tracEvent(String event) {
        CallLog.record("tracEvent", event);
    }

    public static void showAlertView(String description) {
        CallLog.record("showAlertView", description);
    }

    public static int isShowingAlertView() {
        CallLog.record("isShowingAlertView");
        return 1;
    }

    public static void dismissAlertView() {
        CallLog.record("dismissAlertView");
    }
}
