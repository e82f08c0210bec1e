package org.veltrin.glyphmoor.test;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;

/** What the test host classes were asked to do, read back by the native test. */
public final class CallLog {
    private static final List<byte[]> names = new ArrayList<>();
    private static final List<byte[]> arguments = new ArrayList<>();
    private static final List<byte[]> threads = new ArrayList<>();
    private static boolean keeping = true;
    private static int count;
    private static boolean showingAlertView;
    private static boolean throwNext;

    private CallLog() {}

    static byte[] utf8(String text) {
        return text.getBytes(StandardCharsets.UTF_8);
    }

    /** Text arguments are kept as Java's own UTF-8 coding of what arrived. */
    public static void record(String name, String text) {
        record(name, text == null ? null : utf8(text));
    }

    public static void record(String name, boolean flag) {
        record(name, flag ? "true" : "false");
    }

    public static void record(String name) {
        record(name, new byte[0]);
    }

    public static void record(String name, byte[] argument) {
        count++;
        if (keeping) {
            names.add(utf8(name));
            arguments.add(argument == null ? null : argument.clone());
            threads.add(utf8(Thread.currentThread().getName()));
        }
        if (throwNext) {
            throwNext = false;
            throw new IllegalStateException("thrown by the test host");
        }
    }

    public static int size() {
        return names.size();
    }

    public static byte[] name(int index) {
        return names.get(index);
    }

    public static byte[] argument(int index) {
        return arguments.get(index);
    }

    public static byte[] thread(int index) {
        return threads.get(index);
    }

    /** Calls seen, kept or not. */
    public static int count() {
        return count;
    }

    public static void clear() {
        names.clear();
        arguments.clear();
        threads.clear();
        count = 0;
        keeping = true;
        showingAlertView = false;
        throwNext = false;
    }

    public static void setKeeping(boolean keep) {
        keeping = keep;
    }

    public static boolean isShowingAlertView() {
        return showingAlertView;
    }

    public static void setShowingAlertView(boolean showing) {
        showingAlertView = showing;
    }

    /** The next recorded call throws after it is recorded. */
    public static void setThrowNext(boolean value) {
        throwNext = value;
    }

    public static boolean isThreadAlive(String name) {
        for (Thread thread : Thread.getAllStackTraces().keySet()) {
            if (thread.getName().equals(name) && thread.isAlive()) {
                return true;
            }
        }
        return false;
    }
}
