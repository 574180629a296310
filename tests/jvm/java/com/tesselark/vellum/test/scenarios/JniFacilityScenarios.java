package com.tesselark.vellum.test.scenarios;

import com.tesselark.vellum.RecordedCalls;
import com.tesselark.vellum.test.Expect;
import com.tesselark.vellum.test.NativeHooks;
import java.util.Arrays;
import java.util.List;

/** The engine's JNI facility against the platform doubles in a real VM. */
public final class JniFacilityScenarios {
    private static final String ANDROID_UTILS = "com/tesselark/vellum/AndroidUtils";
    private static final String SDK_UTILS = "com/tesselark/vellum/SDKUtils";
    private static final String OPEN_URL_SIGNATURE = "(Ljava/lang/String;)V";
    private static final String PAYUP_SIGNATURE =
        "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;IILjava/lang/String;I)V";

    public void testJniOnLoadRecordedThisVM() {
        Expect.isTrue(NativeHooks.recordedThisVM(), "the library did not record the VM that loaded it");
    }

    public void testOpenUrlReachesTheDoubleWithItsAddress() {
        NativeHooks.callStatic(ANDROID_UTILS, "openURL", OPEN_URL_SIGNATURE, new Object[] {"https://example.org/a?b=c"});
        List<RecordedCalls.Call> calls = RecordedCalls.take();
        Expect.equal("[AndroidUtils.openURL(\"https://example.org/a?b=c\")]", calls.toString(), "calls");
        Expect.equal("main", calls.get(0).threadName, "calling thread");
    }

    public void testIntegersAndTextsArriveInSignatureOrder() {
        Object[] values = {-7, "a", "", "c", Integer.MAX_VALUE, Integer.MIN_VALUE, "d", 0};
        NativeHooks.callStatic(SDK_UTILS, "sdkPayup", PAYUP_SIGNATURE, values);
        List<RecordedCalls.Call> calls = RecordedCalls.take();
        Expect.equal(1, calls.size(), "number of calls");
        Expect.equal("sdkPayup", calls.get(0).method, "method");
        Expect.equal(Arrays.asList(values), calls.get(0).arguments, "arguments");
    }

    public void testTextsOutsideTheBasicPlaneCrossWhole() {
        String text = "caf\u00e9 \u4e2d \ud83d\ude00";
        NativeHooks.callStatic(ANDROID_UTILS, "openURL", OPEN_URL_SIGNATURE, new Object[] {text});
        Expect.equal(Arrays.asList((Object) text), RecordedCalls.take().get(0).arguments, "argument");
        Expect.equal(text, NativeHooks.roundTripText(text), "text read and written again");
        Expect.equal("a\ufffdb", NativeHooks.roundTripText("a\ud83db"), "an unpaired surrogate");
        Expect.equal("", NativeHooks.roundTripText(""), "the empty text");
    }

    public void testNativeThreadIsAttachedForTheCallAndDetachedAtItsEnd() {
        NativeHooks.callStaticFromNativeThread(ANDROID_UTILS, "openURL", OPEN_URL_SIGNATURE, new Object[] {"x"});
        List<RecordedCalls.Call> calls = RecordedCalls.take();
        Expect.equal("[AndroidUtils.openURL(\"x\")]", calls.toString(), "calls");
        Expect.equal("vellum-native", calls.get(0).threadName, "calling thread");
        for (Thread thread : Thread.getAllStackTraces().keySet()) {
            Expect.isTrue(!thread.getName().equals("vellum-native"), "the native thread is still attached");
        }
    }

    public void testMissesAreLoggedAndDoNothing() {
        NativeHooks.captureLog();
        NativeHooks.callStatic("com/tesselark/vellum/Missing", "openURL", OPEN_URL_SIGNATURE, new Object[] {"x"});
        NativeHooks.callStatic(ANDROID_UTILS, "openURL", "(I)V", new Object[] {1});
        NativeHooks.callStatic(ANDROID_UTILS, "openURL", OPEN_URL_SIGNATURE, new Object[] {1});
        NativeHooks.callStaticFromNativeThread("com/tesselark/vellum/Missing", "run", "()V", new Object[0]);
        Expect.equal(0, RecordedCalls.take().size(), "calls that reached the doubles");
        Expect.equal(Arrays.asList(
                         "JNI: class not found: com/tesselark/vellum/Missing",
                         "JNI: static method not found: com/tesselark/vellum/AndroidUtils.openURL(I)V",
                         "JNI: arguments do not match com/tesselark/vellum/AndroidUtils.openURL(Ljava/lang/String;)V",
                         "JNI: class not found: com/tesselark/vellum/Missing"),
                     Arrays.asList(NativeHooks.takeLog()), "log lines");
    }

    public void testJavaExceptionIsLoggedAndCleared() {
        NativeHooks.captureLog();
        NativeHooks.callStatic("com/tesselark/vellum/test/Throwing", "fail", OPEN_URL_SIGNATURE, new Object[] {"boom"});
        NativeHooks.callStatic(ANDROID_UTILS, "openURL", OPEN_URL_SIGNATURE, new Object[] {"after"});
        Expect.equal("[AndroidUtils.openURL(\"after\")]", RecordedCalls.take().toString(), "calls");
        Expect.equal(Arrays.asList("JNI: exception thrown by com/tesselark/vellum/test/Throwing.fail(Ljava/lang/String;)V"),
                     Arrays.asList(NativeHooks.takeLog()), "log lines");
    }
}
