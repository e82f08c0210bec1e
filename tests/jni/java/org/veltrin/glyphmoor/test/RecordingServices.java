package org.veltrin.glyphmoor.test;

import org.veltrin.glyphmoor.Glyphmoor;
import org.veltrin.glyphmoor.HostServices;

/** The app side of the real host class for the native test: each of the twelve calls recorded. */
public final class RecordingServices implements HostServices {
    /** Makes a recorder what the host class hands its calls to. */
    public static void install() {
        Glyphmoor.setServices(new RecordingServices());
    }

    @Override
    public void openWebSocket() {
        CallLog.record("openWebSocket");
    }

    @Override
    public void sendMessage(byte[] message) {
        CallLog.record("sendMessage", message);
    }

    @Override
    public void setShowAdViewState(boolean show) {
        CallLog.record("setShowAdViewState", show);
    }

    @Override
    public void showNotification(String text) {
        CallLog.record("showNotification", text);
    }

    @Override
    public void showHelpView() {
        CallLog.record("showHelpView");
    }

    @Override
    public void dismissHelpView() {
        CallLog.record("dismissHelpView");
    }

    @Override
    public void hereWeDone() {
        CallLog.record("hereWeDone");
    }

    @Override
    public void tracEvent(String event) {
        CallLog.record("tracEvent", event);
    }

    @Override
    public void share() {
        CallLog.record("share");
    }

    @Override
    public void showAlertView(String description) {
        CallLog.record("showAlertView", description);
    }

    @Override
    public boolean isShowingAlertView() {
        CallLog.record("isShowingAlertView");
        return CallLog.isShowingAlertView();
    }

    @Override
    public void dismissAlertView() {
        CallLog.record("dismissAlertView");
    }
}
