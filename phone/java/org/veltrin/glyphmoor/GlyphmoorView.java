package org.veltrin.glyphmoor;

/**
 * The game's view: the engine started once, then stepped a frame at a time with the app's own
 * clock, and handed the app's input. Positions are view pixels with the origin at the top left.
 * Every method must be called on one thread, the engine's.
 */
public final class GlyphmoorView {
    /** The system property naming the library file; without it the library path is searched. */
    public static final String LIBRARY_PROPERTY = "glyphmoor.library";

    static {
        loadLibrary();
    }

    private GlyphmoorView() {}

    static synchronized void loadLibrary() {
        String file = System.getProperty(LIBRARY_PROPERTY);
        if (file != null && !file.isEmpty()) {
            System.load(java.nio.file.Path.of(file).toAbsolutePath().toString());
        } else {
            System.loadLibrary("glyphmoor");
        }
    }

    /** Null once the first scene runs, else the reason it could not start. */
    public static native String start(int width, int height, String resourceDir, String dataDir);

    /** One frame at {@code seconds} of the app's monotonic clock. */
    public static native void frame(double seconds);

    public static native void touchBegan(int id, float x, float y);

    public static native void touchMoved(int id, float x, float y);

    public static native void touchEnded(int id, float x, float y);

    public static native void touchCancelled(int id);

    /** False when no screen took the key. */
    public static native boolean backKey();

    public static native void pause();

    public static native void resume();

    public static native void insertText(String text);

    public static native void deleteBackward();

    public static native void pressReturn();

    public static native boolean isKeyboardOpen();

    /** A visible label on the running scene reads exactly {@code text}. */
    public static native boolean isTextShown(String text);

    /** Null once the last frame is saved as a PNG, else why not. */
    public static native String saveFrame(String path);

    /** Plays the board by itself under {@code name}, through touches of its own. */
    public static native void autoplay(String name);

    public static native boolean isAutoplayFinished();
}
