package org.veltrin.glyphmoor.shell;

import java.io.PrintStream;
import java.util.ArrayList;
import java.util.List;
import org.veltrin.glyphmoor.Glyphmoor;
import org.veltrin.glyphmoor.HostServices;

/**
 * The shell's host services: the WebSocket, alerts kept as text and answered by the script,
 * notifications, usage events and the rest written to the log, one line each. Lives on the
 * engine's thread, apart from the socket's own threads.
 */
final class ShellHost implements HostServices {
    private final GameSocket socket;
    private final PrintStream log;
    private final Runnable quit;
    private final List<Alert> alerts = new ArrayList<>();
    private int alertsShown;
    private boolean socketAnswered;

    ShellHost(GameSocket socket, PrintStream log, Runnable quit) {
        this.socket = socket;
        this.log = log;
        this.quit = quit;
    }

    /** Hands the socket's events to the game, on the engine's thread. */
    void deliverSocketEvents() {
        for (GameSocket.Event event : socket.takeEvents()) {
            switch (event.kind()) {
                case OPEN -> Glyphmoor.didOpen();
                case MESSAGE -> Glyphmoor.didRecvMessage(event.text());
                case CLOSE -> Glyphmoor.didClose();
                // The shell's screen for connection trouble is its log.
                case TROUBLE -> log.println(event.text().isEmpty() ? "connection: trouble over"
                        : "connection: " + event.text() + " \u2014 retrying\u2026");
            }
            socketAnswered = socketAnswered || event.kind() == GameSocket.Kind.OPEN
                    || event.kind() == GameSocket.Kind.CLOSE;
        }
    }

    /** The game has heard how its first connection went: open or closed. */
    boolean hasSocketAnswered() {
        return socketAnswered;
    }

    /** The alert on top, or null. */
    Alert getAlert() {
        return alerts.isEmpty() ? null : alerts.get(alerts.size() - 1);
    }

    int getAlertsShown() {
        return alertsShown;
    }

    /** Presses a button of the top alert; gone before the game hears of it. */
    void press(Alert alert, Alert.Button button) {
        alerts.remove(alert);
        log.println("alert answered: " + Json.quote(alert.getUuid()) + " " + Json.quote(
                button.title()));
        Glyphmoor.alertViewDidDismiss(alert.dismissReport(button));
    }

    /** The back key on an alert presses its cancel button. */
    void cancel(Alert alert) {
        List<Alert.Button> buttons = alert.getButtons();
        press(alert, buttons.get(buttons.size() - 1));
    }

    @Override
    public void openWebSocket() {
        socket.start();
    }

    @Override
    public void sendMessage(byte[] message) {
        socket.send(message);
    }

    @Override
    public void setShowAdViewState(boolean show) {
        log.println("ad banner: " + (show ? "shown" : "hidden"));
    }

    @Override
    public void showNotification(String text) {
        log.println("notification: " + text.replace('\n', ' '));
    }

    @Override
    public void showHelpView() {
        log.println("help: shown");
    }

    @Override
    public void dismissHelpView() {
        log.println("help: hidden");
    }

    @Override
    public void hereWeDone() {
        log.println("back key on the main screen: leaving");
        quit.run();
    }

    @Override
    public void tracEvent(String event) {
        log.println("usage: " + event.replace('\n', ' '));
    }

    @Override
    public void share() {
        log.println("share: an invitation to play");
    }

    @Override
    public void showAlertView(String description) {
        Alert alert;
        try {
            alert = Alert.parse(description);
        } catch (IllegalArgumentException bad) {
            System.err.println("glyphmoor-shell: alert not shown, its description is "
                    + bad.getMessage());
            return;
        }
        // A second alert goes over the first, as dialogs do.
        alerts.add(alert);
        alertsShown++;
        log.println("alert: " + alert.describe());
    }

    @Override
    public boolean isShowingAlertView() {
        return !alerts.isEmpty();
    }

    @Override
    public void dismissAlertView() {
        // Closed without a report: the game asked for it.
        for (Alert alert : alerts) {
            log.println("alert closed: " + Json.quote(alert.getUuid()));
        }
        alerts.clear();
    }
}
