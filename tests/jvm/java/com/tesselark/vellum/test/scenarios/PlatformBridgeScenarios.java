package com.tesselark.vellum.test.scenarios;

import com.tesselark.vellum.AndroidUtils;
import com.tesselark.vellum.RecordedCalls;
import com.tesselark.vellum.SDKUtils;
import com.tesselark.vellum.test.Expect;
import com.tesselark.vellum.test.PlatformBridgeHooks;
import java.util.Arrays;
import java.util.List;

/**
 * The core's platform bridge against the platform doubles in a real VM: every call the
 * core makes, with the method, signature and argument order the doubles declare, and
 * every exported callback, whose effect lands on the thread that runs the frames.
 */
public final class PlatformBridgeScenarios {
    public PlatformBridgeScenarios() {
        PlatformBridgeHooks.reset();
    }

    private static String calls() {
        return RecordedCalls.take().toString();
    }

    private static List<String> events() {
        return Arrays.asList(PlatformBridgeHooks.takeEvents());
    }

    public void testDeviceServicesReachAndroidUtils() {
        PlatformBridgeHooks.openURL("https://example.org/app?v=2");
        PlatformBridgeHooks.getDeviceID();
        PlatformBridgeHooks.restartApp();
        PlatformBridgeHooks.alertDialogOne("tryLinkAgain", "Network", "Lost the link \u4e2d", "Retry");
        Expect.equal("[AndroidUtils.openURL(\"https://example.org/app?v=2\"), AndroidUtils.getDeviceID(), "
                         + "AndroidUtils.restartApp(), "
                         + "AndroidUtils.alertDialogOne(\"tryLinkAgain\", \"Network\", \"Lost the link \u4e2d\", \"Retry\")]",
                     calls(), "calls");
    }

    public void testSdkOperationsReachSdkUtilsInArgumentOrder() {
        PlatformBridgeHooks.login();
        PlatformBridgeHooks.logout();
        PlatformBridgeHooks.showAccountCenter();
        PlatformBridgeHooks.pay(-1, "order", "\u5143\u5b9d", "", 2147483647, 0, "note", 30);
        Expect.equal("[SDKUtils.sdkLogin(), SDKUtils.sdkLogout(), SDKUtils.showAccountCenter(), "
                         + "SDKUtils.sdkPayup(-1, \"order\", \"\u5143\u5b9d\", \"\", 2147483647, 0, \"note\", 30)]",
                     calls(), "calls");
    }

    public void testSubmitExtraDataCarriesCreateTimeEighth() {
        PlatformBridgeHooks.setString("create_time", "1588000000");
        PlatformBridgeHooks.submitExtraData(1, "a", "b", "c", 2, "d", 3);
        Expect.equal("[SDKUtils.submitExtraData(1, \"a\", \"b\", \"c\", 2, \"d\", 3, \"1588000000\")]", calls(),
                     "calls");
    }

    public void testCallbacksFillTheStoreAndRaiseFlagsOnTheNextFrame() {
        PlatformBridgeHooks.listen("gameinfo_isInitBySdk");
        PlatformBridgeHooks.listen("gameinfo_isLoginBySdk");
        PlatformBridgeHooks.listen("gameinfo_isLoginFailBySdk");
        PlatformBridgeHooks.listen("gameinfo_isPayOkBySdk");
        PlatformBridgeHooks.listen("sureDownLoad");
        AndroidUtils.cgetDeviceID("device-\u00e9");
        AndroidUtils.cdispatchEvent("sureDownLoad");
        SDKUtils.csdkPayup();
        SDKUtils.csdkLoginFail();
        SDKUtils.csdkLogin("u1", "token", "expand", "g7", "channel-a");
        SDKUtils.csdkInitOk();
        SDKUtils.csdkIsSupport("share", 7);
        SDKUtils.csdkGetCurrChannelName("channel-b");
        Expect.equal(Arrays.asList(), events(), "events before the frame");

        PlatformBridgeHooks.frame();
        Expect.equal(Arrays.asList("sureDownLoad@main", "gameinfo_isInitBySdk@main", "gameinfo_isLoginBySdk@main",
                                   "gameinfo_isLoginFailBySdk@main", "gameinfo_isPayOkBySdk@main"),
                     events(), "events");
        Expect.equal("device-\u00e9", PlatformBridgeHooks.getString("deviceid"), "deviceid");
        Expect.equal("u1", PlatformBridgeHooks.getString("userID"), "userID");
        Expect.equal("token", PlatformBridgeHooks.getString("game_tokenID"), "game_tokenID");
        Expect.equal("expand", PlatformBridgeHooks.getString("game_expand"), "game_expand");
        Expect.equal("g7", PlatformBridgeHooks.getString("game_gameid"), "game_gameid");
        Expect.equal("channel-b", PlatformBridgeHooks.getString("game_chanelName"), "the later channel name");
        Expect.equal(7, PlatformBridgeHooks.getInt("share"), "capability");
        Expect.equal("[]", calls(), "calls back to the platform");
    }

    public void testCallbackFromAnotherJavaThreadTakesEffectOnTheMainThread() throws InterruptedException {
        PlatformBridgeHooks.listen("gameinfo_isLoginBySdk");
        PlatformBridgeHooks.listen("fromSdkThread");
        Thread sdkThread = new Thread(() -> {
            SDKUtils.csdkLogin("u2", "t2", "e2", "g2", "c2");
            AndroidUtils.cdispatchEvent("fromSdkThread");
        }, "sdk-callback");
        sdkThread.start();
        sdkThread.join();
        Expect.equal(Arrays.asList(), events(), "events before the frame");
        Expect.equal("", PlatformBridgeHooks.getString("userID"), "userID before the frame");

        PlatformBridgeHooks.frame();
        Expect.equal(Arrays.asList("fromSdkThread@main", "gameinfo_isLoginBySdk@main"), events(), "events");
        Expect.equal("u2", PlatformBridgeHooks.getString("userID"), "userID");
        Expect.equal("c2", PlatformBridgeHooks.getString("game_chanelName"), "game_chanelName");
    }

    public void testNullStringsArriveAsEmptyTexts() {
        PlatformBridgeHooks.setString("deviceid", "earlier");
        AndroidUtils.cgetDeviceID(null);
        SDKUtils.csdkLogin("u3", null, "e3", "g3", "c3");
        PlatformBridgeHooks.frame();
        Expect.equal("", PlatformBridgeHooks.getString("deviceid"), "deviceid");
        Expect.equal("u3", PlatformBridgeHooks.getString("userID"), "userID");
        Expect.equal("", PlatformBridgeHooks.getString("game_tokenID"), "game_tokenID");
        Expect.equal("e3", PlatformBridgeHooks.getString("game_expand"), "game_expand");
    }
}
