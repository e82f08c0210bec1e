package org.veltrin.glyphmoor.test;

import java.nio.charset.StandardCharsets;
import org.veltrin.glyphmoor.Glyphmoor;

/** Events raised through the real host class's natives, their texts decoded by Java. */
public final class HostEvents {
    private HostEvents() {}

    /** A message arriving on the socket, decoded by Java from its UTF-8 bytes. */
    public static void receive(byte[] message) {
        Glyphmoor.didRecvMessage(message == null ? null : new String(message, StandardCharsets.UTF_8));
    }

    public static void dismiss(byte[] report) {
        Glyphmoor.alertViewDidDismiss(report == null ? null : new String(report, StandardCharsets.UTF_8));
    }
}
