package org.veltrin.glyphmoor;

/**
 * The app's side of the host class: what each of its twelve methods does. Called on the engine's
 * thread, from inside a native call; a method must not block.
 */
public interface HostServices {
    /** Start connecting; report the outcome later with didOpen or didClose. */
    void openWebSocket();

    /** The UTF-8 bytes of one JSON message, sent as one text message. */
    void sendMessage(byte[] message);

    void setShowAdViewState(boolean show);

    void showNotification(String text);

    void showHelpView();

    void dismissHelpView();

    /** The back key was pressed on the main screen. */
    void hereWeDone();

    /** One usage event: name and value joined by ";". */
    void tracEvent(String event);

    void share();

    /** A JSON alert description; its dismissal goes back through alertViewDidDismiss. */
    void showAlertView(String description);

    boolean isShowingAlertView();

    /** Close the alert on screen, without a dismissal report. */
    void dismissAlertView();
}
