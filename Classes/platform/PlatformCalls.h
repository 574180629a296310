// The core's entries for the static methods of the two platform-side classes,
// "com/tesselark/vellum/AndroidUtils" and "com/tesselark/vellum/SDKUtils". Each looks the
// method up by class path, name and JNI signature on every call, passes its parameters in
// order (integers as ints, texts as platform strings released after the call) and returns
// nothing. A class or method that cannot be found makes the call a no-op; the JNI facility
// logs the miss. Callers: PlatformTools and GameInfo, on the main thread.
#pragma once

extern "C" {

// AndroidUtils
void AndOpneURL(const char* address);
void AndgetDeviceID();
void AndRestartApp();
void AndAlertDialogOne(const char* eventName, const char* title, const char* message, const char* buttonText);

// SDKUtils
void Andlogin();
void Andlogout();
void Andpayup(int value1, const char* value2, const char* value3, const char* value4, int value5, int value6,
              const char* value7, int value8);
void AndshowAccountCenter();
void AndsubmitExtraData(int value1, const char* value2, const char* value3, const char* value4, int value5,
                        const char* value6, int value7, const char* value8);
}
