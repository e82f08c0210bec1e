package org.veltrin.glyphmoor.shell;

/**
 * How long to wait before the next connection attempt: the first delay, doubled after every
 * attempt up to the largest, and back to the first once a connection opens.
 */
final class ReconnectDelay {
    private final double first;
    private final double max;
    private double current;

    ReconnectDelay(double first, double max) {
        this.first = first;
        this.max = max;
        this.current = first;
    }

    /** The delay before the coming attempt, in seconds; the one after it is longer. */
    synchronized double next() {
        double delay = Math.min(current, max);
        current = Math.min(current * 2, max);
        return delay;
    }

    synchronized void reset() {
        current = first;
    }
}
