package org.veltrin.glyphmoor;

/**
 * The host class the game calls: twelve static methods, each handed to the app's {@link
 * HostServices}, and the six native entry points through which the app tells the game what
 * happened. The natives must be called on the engine's thread, the one that steps the frames of
 * {@link GlyphmoorView}.
 */
public final class Glyphmoor {
    static {
        GlyphmoorView.loadLibrary();
    }

    private static volatile HostServices services;

    private Glyphmoor() {}

    /** What the twelve methods do; none installed makes each a no-op. */
    public static void setServices(HostServices installed) {
        services = installed;
    }

    public static void openWebSocket() {
        HostServices s = services;
        if (s != null) {
            s.openWebSocket();
        }
    }

    public static void sendMessage(byte[] message) {
        HostServices s = services;
        if (s != null && message != null) {
            s.sendMessage(message);
        }
    }

    public static void setShowAdViewState(boolean show) {
        HostServices s = services;
        if (s != null) {
            s.setShowAdViewState(show);
        }
    }

    public static void showNotification(String text) {
        HostServices s = services;
        if (s != null) {
            s.showNotification(text == null ? "" : text);
        }
    }

    public static void showHelpView() {
        HostServices s = services;
        if (s != null) {
            s.showHelpView();
        }
    }

    public static void dismissHelpView() {
        HostServices s = services;
        if (s != null) {
            s.dismissHelpView();
        }
    }

    public static void hereWeDone() {
        HostServices s = services;
        if (s != null) {
            s.hereWeDone();
        }
    }

    public static void tracEvent(String event) {
        HostServices s = services;
        if (s != null) {
            s.tracEvent(event == null ? "" : event);
        }
    }

    public static void share() {
        HostServices s = services;
        if (s != null) {
            s.share();
        }
    }

    public static void showAlertView(String description) {
        HostServices s = services;
        if (s != null) {
            s.showAlertView(description == null ? "" : description);
        }
    }

    public static boolean isShowingAlertView() {
        HostServices s = services;
        return s != null && s.isShowingAlertView();
    }

    public static void dismissAlertView() {
        HostServices s = services;
        if (s != null) {
            s.dismissAlertView();
        }
    }

    public static native void didRecvMessage(String message);

    public static native void didOpen();

    public static native void didClose();

    public static native void applicationDidEnterBackground();

    public static native void applicationDidEnterForground();

    public static native void alertViewDidDismiss(String report);
}
