package com.tesselark.vellum;

/**
 * Test double of the activity's SDK helper. Each static method the native core calls
 * records the call and does nothing else; the native methods are the callbacks the real
 * class makes into the core. What the payment and extra-data values mean is the SDK's
 * business; the double keeps them in order.
 */
public final class SDKUtils {
    private static final String NAME = "SDKUtils";

    private SDKUtils() {}

    public static void sdkLogin() {
        RecordedCalls.record(NAME, "sdkLogin");
    }

    public static void sdkLogout() {
        RecordedCalls.record(NAME, "sdkLogout");
    }

    public static void sdkPayup(int value1, String value2, String value3, String value4, int value5, int value6,
                                String value7, int value8) {
        RecordedCalls.record(NAME, "sdkPayup", value1, value2, value3, value4, value5, value6, value7, value8);
    }

    public static void showAccountCenter() {
        RecordedCalls.record(NAME, "showAccountCenter");
    }

    public static void submitExtraData(int value1, String value2, String value3, String value4, int value5,
                                       String value6, int value7, String value8) {
        RecordedCalls.record(NAME, "submitExtraData", value1, value2, value3, value4, value5, value6, value7, value8);
    }

    public static native void csdkInitOk();

    public static native void csdkLogin(String userId, String tokenId, String expand, String gameId,
                                        String channelName);

    public static native void csdkLoginFail();

    public static native void csdkPayup();

    public static native void csdkIsSupport(String key, int value);

    public static native void csdkGetCurrChannelName(String name);
}
