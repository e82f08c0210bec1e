package org.veltrin.glyphmoor.shell;

import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.WebSocket;
import java.nio.charset.StandardCharsets;
import java.time.Duration;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.CompletionStage;
import java.util.concurrent.ConcurrentLinkedQueue;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.ScheduledExecutorService;
import java.util.concurrent.TimeUnit;

/**
 * The game's WebSocket to the server. Once started it keeps itself connected: after a failed
 * attempt or a close it tries again after 1, 2, 4 ... up to 30 seconds, and the delay starts over
 * after each open. The handshake carries "Authorization: Bearer &lt;device key&gt;".
 *
 * <p>Events (open, each text message, close) queue up until the engine's thread takes them. A
 * close is reported once per connection lost, and once for a first attempt that fails; retries
 * that keep failing stay quiet, but a refused certificate says why (TROUBLE, in the player's
 * words, each time that changes). A message sent while no connection is open is dropped: the game
 * sends its retained requests again once it opens.
 */
final class GameSocket {
    enum Kind { OPEN, MESSAGE, CLOSE, TROUBLE }

    record Event(Kind kind, String text) {}

    private static final Duration CONNECT_TIMEOUT = Duration.ofSeconds(10);

    private final URI server;
    private final String deviceKey;
    private final ReconnectDelay retryDelay;
    private final ExecutorService network;
    private final ScheduledExecutorService retries;
    private final HttpClient client;
    private final ConcurrentLinkedQueue<Event> events = new ConcurrentLinkedQueue<>();

    // Guarded by this.
    private boolean started;
    private boolean stopping;
    private boolean reported;
    private String lastTrouble;
    private WebSocket open;
    private CompletableFuture<WebSocket> lastSend;

    /** `tls`: whom wss:// trusts; null for the system's authorities. */
    GameSocket(URI server, String deviceKey, double firstDelay, double maxDelay,
            javax.net.ssl.SSLContext tls) {
        this.server = server;
        this.deviceKey = deviceKey;
        this.retryDelay = new ReconnectDelay(firstDelay, maxDelay);
        this.network = Executors.newCachedThreadPool(daemon("glyphmoor socket"));
        this.retries = Executors.newSingleThreadScheduledExecutor(daemon("glyphmoor retry"));
        HttpClient.Builder builder =
                HttpClient.newBuilder().executor(network).connectTimeout(CONNECT_TIMEOUT);
        if (tls != null) {
            builder.sslContext(tls);
        }
        this.client = builder.build();
    }

    private static java.util.concurrent.ThreadFactory daemon(String name) {
        return runnable -> {
            Thread thread = new Thread(runnable, name);
            thread.setDaemon(true);
            return thread;
        };
    }

    /** Starts connecting; a second call changes nothing. */
    synchronized void start() {
        if (!started) {
            started = true;
            connect();
        }
    }

    /** One text message, after those sent before it on the same connection. */
    synchronized void send(byte[] message) {
        if (open == null) {
            return;
        }
        String text = new String(message, StandardCharsets.UTF_8);
        WebSocket socket = open;
        lastSend = lastSend.thenCompose(ignored -> socket.sendText(text, true));
    }

    /** Everything that happened since the last call, in order. */
    List<Event> takeEvents() {
        List<Event> taken = new ArrayList<>();
        for (Event event; (event = events.poll()) != null; ) {
            taken.add(event);
        }
        return taken;
    }

    /** Closes the connection and stops trying. */
    synchronized void stop() {
        stopping = true;
        retries.shutdownNow();
        if (open != null) {
            open.abort();
            open = null;
        }
    }

    private synchronized void connect() {
        if (stopping) {
            return;
        }
        Attempt attempt = new Attempt();
        try {
            client.newWebSocketBuilder()
                    .header("Authorization", "Bearer " + deviceKey)
                    .connectTimeout(CONNECT_TIMEOUT)
                    .buildAsync(server, attempt)
                    .whenComplete((socket, error) -> {
                        if (error != null) {
                            attempt.end(CertificateTrust.describeRefusal(error));
                        }
                    });
        } catch (IllegalArgumentException badAddress) {
            attempt.end(null);
        }
    }

    private synchronized void opened(WebSocket socket) {
        if (stopping) {
            socket.abort();
            return;
        }
        open = socket;
        lastSend = CompletableFuture.completedFuture(socket);
        reported = true;
        lastTrouble = null;
        retryDelay.reset();
        events.add(new Event(Kind.OPEN, null));
    }

    private synchronized void ended(WebSocket socket, boolean wasOpen, String trouble) {
        if (socket != null && open == socket) {
            open = null;
        }
        if (stopping) {
            return;
        }
        if (wasOpen || !reported) {
            reported = true;
            events.add(new Event(Kind.CLOSE, null));
        }
        if (!java.util.Objects.equals(trouble, lastTrouble)) {
            lastTrouble = trouble;
            events.add(new Event(Kind.TROUBLE, trouble == null ? "" : trouble));
        }
        long delay = Math.round(retryDelay.next() * 1000);
        retries.schedule(this::connect, delay, TimeUnit.MILLISECONDS);
    }

    /** One connection attempt and, when it succeeds, the connection. */
    private final class Attempt implements WebSocket.Listener {
        private final StringBuilder partial = new StringBuilder();
        private WebSocket socket;
        private boolean isOpen;
        private boolean isEnded;

        @Override
        public void onOpen(WebSocket webSocket) {
            synchronized (this) {
                socket = webSocket;
                isOpen = true;
            }
            opened(webSocket);
            webSocket.request(1);
        }

        @Override
        public CompletionStage<?> onText(WebSocket webSocket, CharSequence data, boolean last) {
            partial.append(data);
            if (last) {
                events.add(new Event(Kind.MESSAGE, partial.toString()));
                partial.setLength(0);
            }
            webSocket.request(1);
            return null;
        }

        @Override
        public CompletionStage<?> onClose(WebSocket webSocket, int statusCode, String reason) {
            end(null);
            return null;
        }

        @Override
        public void onError(WebSocket webSocket, Throwable error) {
            end(null);
        }

        /** `trouble`: a refused certificate in the player's words, or null. */
        void end(String trouble) {
            WebSocket ending;
            boolean wasOpen;
            synchronized (this) {
                if (isEnded) {
                    return;
                }
                isEnded = true;
                ending = socket;
                wasOpen = isOpen;
            }
            if (ending != null) {
                ending.abort();
            }
            ended(ending, wasOpen, trouble);
        }
    }
}
