package com.tesselark.vellum.test;

/**
 * Entry points of the test-hook library into the native core's platform bridge: the
 * core's calls to the platform classes (PlatformTools and GameInfo), the game info store,
 * one frame of the engine's loop on the calling thread (the "main" thread of these
 * scenarios), and a record of bus events with the thread they were delivered on.
 */
public final class PlatformBridgeHooks {
    private PlatformBridgeHooks() {}

    public static native void openURL(String address);
    public static native void getDeviceID();
    public static native void restartApp();
    public static native void alertDialogOne(String eventName, String title, String message, String buttonText);
    public static native void login();
    public static native void logout();
    public static native void showAccountCenter();
    public static native void pay(int value1, String value2, String value3, String value4, int value5, int value6,
                                  String value7, int value8);
    public static native void submitExtraData(int value1, String value2, String value3, String value4, int value5,
                                              String value6, int value7);

    public static native void setString(String key, String value);
    public static native String getString(String key);
    public static native int getInt(String key);

    /** Starts the game info store afresh, drops queued main-thread work and recorded events. */
    public static native void reset();
    /** One frame of the engine's loop on this thread: queued main-thread work, then the poll. */
    public static native void frame();
    /** Records every dispatch of name from now on, with the thread it reached the listener on. */
    public static native void listen(String name);
    /** "name@main" or "name@other" for each recorded dispatch, oldest first; forgets them. */
    public static native String[] takeEvents();
}
