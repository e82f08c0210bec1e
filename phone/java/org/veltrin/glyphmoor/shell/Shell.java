package org.veltrin.glyphmoor.shell;

import java.io.IOException;
import java.io.PrintStream;
import java.net.URI;
import java.net.URISyntaxException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.List;
import java.util.concurrent.locks.LockSupport;
import org.veltrin.glyphmoor.Glyphmoor;
import org.veltrin.glyphmoor.GlyphmoorView;

/**
 * A phone's Java side on a JVM: it owns the view, the frame loop at 60 Hz, the WebSocket and the
 * alerts, and plays the same input scripts as the desktop client.
 *
 * <pre>
 *   glyphmoor-shell --resources DIR [--server URL] [--data-dir DIR] [--size WxH]
 *                   [--script FILE] [--autoplay NAME] [--ca FILE]
 * </pre>
 *
 * The library comes from -Dglyphmoor.library=FILE, else from java.library.path.
 */
public final class Shell implements ScriptDriver.Input {
    static final String DEFAULT_SERVER = "ws://127.0.0.1:7341/";
    static final float DESIGN_WIDTH = 720;
    static final float DESIGN_HEIGHT = 1280;
    static final double FRAME_SECONDS = 1.0 / 60;
    // A stalled frame (a busy machine, the collector) moves the game on by this much at most, so
    // a tap stays a tap and an animation does not jump.
    static final double MAX_FRAME_STEP = 3 * FRAME_SECONDS;
    // How long a finished self-played match waits for its summary before the shell ends.
    static final double SUMMARY_WAIT_SECONDS = 5;
    /**
     * The script starts once the game knows whether it is connected, as a person's first tap
     * comes after the app has reached its server (or failed to): the JVM's first connection can
     * take seconds on a loaded machine, and a tap before it is a different screen's tap. A socket
     * that never answers holds the script this long at most.
     */
    static final double SCRIPT_HOLD_SECONDS = 60;
    static final int SCRIPT_TOUCH_ID = 1;

    private final int viewWidth;
    private final int viewHeight;
    private final PrintStream log = new PrintStream(System.out, true, StandardCharsets.UTF_8);
    private final ShellHost host;
    private final GameSocket socket;
    private volatile boolean quitRequested;
    // The script's touch went to an alert, which takes every touch while it is up.
    private Alert touchedAlert;

    private Shell(int viewWidth, int viewHeight, GameSocket socket) {
        this.viewWidth = viewWidth;
        this.viewHeight = viewHeight;
        this.socket = socket;
        this.host = new ShellHost(socket, log, () -> quitRequested = true);
    }

    private static String usage() {
        return "usage: glyphmoor-shell --resources DIR [--server URL] [--data-dir DIR]\n"
                + "                       [--size WxH] [--script FILE] [--autoplay NAME]\n"
                + "                       [--ca FILE (a private authority wss:// trusts, PEM)]\n";
    }

    private static int fail(String message) {
        System.err.println("glyphmoor-shell: " + message);
        return 2;
    }

    static Path defaultDataDir() {
        String xdg = System.getenv("XDG_DATA_HOME");
        if (xdg != null && xdg.startsWith("/")) {
            return Path.of(xdg, "glyphmoor");
        }
        return Path.of(System.getProperty("user.home"), ".local", "share", "glyphmoor");
    }

    public static void main(String[] args) {
        System.exit(run(args));
    }

    static int run(String[] args) {
        String server = DEFAULT_SERVER;
        String resources = System.getenv("GLYPHMOOR_RESOURCES");
        Path dataDir = defaultDataDir();
        String scriptPath = null;
        String autoplayName = null;
        String caFile = null;
        int width = 405;
        int height = 720;
        for (int i = 0; i < args.length; i++) {
            String option = args[i];
            if (option.equals("--help")) {
                System.out.print(usage());
                return 0;
            }
            if (i + 1 >= args.length) {
                return fail(option.startsWith("--") ? option + " needs a value\n" + usage()
                                                     : "unknown argument " + option);
            }
            String value = args[++i];
            switch (option) {
                case "--server" -> server = value;
                case "--resources" -> resources = value;
                case "--data-dir" -> dataDir = Path.of(value);
                case "--script" -> scriptPath = value;
                case "--autoplay" -> autoplayName = value;
                case "--ca" -> caFile = value;
                case "--size" -> {
                    String[] parts = value.split("x");
                    try {
                        width = Integer.parseInt(parts[0]);
                        height = Integer.parseInt(parts[1]);
                    } catch (RuntimeException bad) {
                        return fail("--size takes WIDTHxHEIGHT in pixels, not " + value);
                    }
                }
                default -> {
                    return fail("unknown option " + option + "\n" + usage());
                }
            }
        }
        if (resources == null || resources.isEmpty()) {
            return fail("no resource folder: give --resources DIR or set GLYPHMOOR_RESOURCES");
        }
        URI serverUri;
        try {
            serverUri = new URI(server);
        } catch (URISyntaxException bad) {
            return fail("not a server address: " + server);
        }
        if (!"ws".equals(serverUri.getScheme()) && !"wss".equals(serverUri.getScheme())) {
            return fail("the server address must begin with ws:// or wss://: " + server);
        }
        List<ScriptCommand> script = List.of();
        if (scriptPath != null) {
            try {
                script = new ScriptParser(DESIGN_WIDTH, DESIGN_HEIGHT).parseFile(Path.of(scriptPath));
            } catch (ScriptParser.ScriptException bad) {
                System.err.println(bad.getMessage());
                return 2;
            }
        }
        String deviceKey;
        try {
            if (!Files.isDirectory(dataDir)) {
                Files.createDirectories(dataDir, PosixFilePermissions.asFileAttribute(
                        PosixFilePermissions.fromString("rwx------")));
            }
            deviceKey = DeviceKey.loadOrCreate(dataDir);
        } catch (IOException | UnsupportedOperationException bad) {
            System.err.println("glyphmoor-shell: no device key in " + dataDir + ": " + bad);
            return 1;
        }

        javax.net.ssl.SSLContext tls = null;
        if (caFile != null) {
            try {
                tls = CertificateTrust.withAuthority(Path.of(caFile));
            } catch (IOException | java.security.GeneralSecurityException bad) {
                return fail("cannot trust the certificate authority in " + caFile + ": "
                        + bad.getMessage());
            }
        }
        GameSocket socket = new GameSocket(serverUri, deviceKey, 1, 30, tls);
        Shell shell = new Shell(width, height, socket);
        Glyphmoor.setServices(shell.host);
        String error = GlyphmoorView.start(width, height, resources, dataDir.toString());
        if (error != null) {
            System.err.println("glyphmoor-shell: the game did not start: " + error);
            return 1;
        }
        if (autoplayName != null) {
            GlyphmoorView.autoplay(autoplayName);
        }
        int failures = shell.loop(new ScriptDriver(script, shell));
        socket.stop();
        Glyphmoor.setServices(null);
        return failures > 0 ? 1 : 0;
    }

    /** Steps the frames until something asks to quit; the script's failures. */
    private int loop(ScriptDriver driver) {
        long frameNanos = Math.round(FRAME_SECONDS * 1e9);
        long started = System.nanoTime();
        long nextFrame = started;
        double summaryDeadline = Double.NaN;
        int alertsBeforeEnd = 0;
        double now = 0;
        while (!quitRequested) {
            now = Math.min((System.nanoTime() - started) / 1e9, now + MAX_FRAME_STEP);
            host.deliverSocketEvents();
            if (host.hasSocketAnswered() || now >= SCRIPT_HOLD_SECONDS) {
                driver.step(now);
            }
            GlyphmoorView.frame(now);
            if (GlyphmoorView.isAutoplayFinished()) {
                if (Double.isNaN(summaryDeadline)) {
                    log.println("match over");
                    summaryDeadline = now + SUMMARY_WAIT_SECONDS;
                    alertsBeforeEnd = host.getAlertsShown() - (host.getAlert() != null ? 1 : 0);
                }
                if (host.getAlertsShown() > alertsBeforeEnd || now >= summaryDeadline) {
                    quitRequested = true;
                }
            }
            nextFrame += frameNanos;
            long wait = nextFrame - System.nanoTime();
            if (wait > 0) {
                LockSupport.parkNanos(wait);
            } else {
                nextFrame = System.nanoTime(); // behind: do not rush to catch up
            }
        }
        return driver.getFailureCount();
    }

    private float viewX(float designX) {
        return designX * viewWidth / DESIGN_WIDTH;
    }

    private float viewY(float designY) {
        return (DESIGN_HEIGHT - designY) * viewHeight / DESIGN_HEIGHT;
    }

    @Override
    public void touchBegan(float x, float y) {
        touchedAlert = host.getAlert();
        if (touchedAlert == null) {
            GlyphmoorView.touchBegan(SCRIPT_TOUCH_ID, viewX(x), viewY(y));
        }
    }

    @Override
    public void touchMoved(float x, float y) {
        if (touchedAlert == null) {
            GlyphmoorView.touchMoved(SCRIPT_TOUCH_ID, viewX(x), viewY(y));
        }
    }

    @Override
    public void touchEnded(float x, float y) {
        Alert alert = touchedAlert;
        touchedAlert = null;
        if (alert == null) {
            GlyphmoorView.touchEnded(SCRIPT_TOUCH_ID, viewX(x), viewY(y));
            return;
        }
        Alert.Button button = alert.buttonAt(x, y);
        if (button != null && alert == host.getAlert()) {
            host.press(alert, button);
        }
    }

    @Override
    public boolean isKeyboardOpen() {
        return GlyphmoorView.isKeyboardOpen();
    }

    @Override
    public boolean isShown(String text) {
        Alert alert = host.getAlert();
        return (alert != null && alert.shows(text)) || GlyphmoorView.isTextShown(text);
    }

    @Override
    public void type(String text) {
        GlyphmoorView.insertText(text);
    }

    @Override
    public void keyBack() {
        Alert alert = host.getAlert();
        if (alert != null) {
            host.cancel(alert);
        } else {
            GlyphmoorView.backKey();
        }
    }

    @Override
    public void keyReturn() {
        GlyphmoorView.pressReturn();
    }

    @Override
    public String shot(String path) {
        return GlyphmoorView.saveFrame(path);
    }

    @Override
    public void quit() {
        quitRequested = true;
    }
}
