package com.tesselark.vellum.test;

/**
 * Entry points of the test-hook library into the native library's JNI facility and log.
 * Arguments are Integer or String objects, in the order of the signature's parameters.
 */
public final class NativeHooks {
    private NativeHooks() {}

    /** Whether the library's JNI_OnLoad recorded the VM this code runs in. */
    public static native boolean recordedThisVM();

    /** Calls the static method through the facility, on this thread. */
    public static native void callStatic(String classPath, String method, String signature, Object[] arguments);

    /** The same, from a native thread the VM does not know, which ends before this returns. */
    public static native void callStaticFromNativeThread(String classPath, String method, String signature,
                                                         Object[] arguments);

    /** The text read into the native side and made into a platform string again. */
    public static native String roundTripText(String text);

    /** Starts collecting the native log's lines, forgetting any collected before. */
    public static native void captureLog();

    /** The lines logged since captureLog, which are forgotten. */
    public static native String[] takeLog();
}
