package com.tesselark.vellum;

/**
 * Test double of the activity's device and system helper. Each static method the native
 * core calls records the call and does nothing else; the native methods are the
 * callbacks the real class makes into the core.
 */
public final class AndroidUtils {
    private static final String NAME = "AndroidUtils";

    private AndroidUtils() {}

    public static void openURL(String address) {
        RecordedCalls.record(NAME, "openURL", address);
    }

    public static void getDeviceID() {
        RecordedCalls.record(NAME, "getDeviceID");
    }

    public static void restartApp() {
        RecordedCalls.record(NAME, "restartApp");
    }

    public static void alertDialogOne(String eventName, String title, String message, String buttonText) {
        RecordedCalls.record(NAME, "alertDialogOne", eventName, title, message, buttonText);
    }

    public static native void cgetDeviceID(String id);

    public static native void cdispatchEvent(String name);
}
