// The static methods of the two platform-side classes the core calls: class path, name
// and JNI signature, in one place for the core's calls and for the desktop stand-in that
// plays those classes.
#pragma once

struct PlatformMethod {
    const char* classPath;
    const char* name;
    const char* signature;
};

namespace platform_methods {

constexpr char kAndroidUtils[] = "com/tesselark/vellum/AndroidUtils";
constexpr char kSdkUtils[] = "com/tesselark/vellum/SDKUtils";

constexpr PlatformMethod kOpenURL{kAndroidUtils, "openURL", "(Ljava/lang/String;)V"};
constexpr PlatformMethod kGetDeviceID{kAndroidUtils, "getDeviceID", "()V"};
constexpr PlatformMethod kRestartApp{kAndroidUtils, "restartApp", "()V"};
constexpr PlatformMethod kAlertDialogOne{
    kAndroidUtils, "alertDialogOne", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"};

constexpr PlatformMethod kSdkLogin{kSdkUtils, "sdkLogin", "()V"};
constexpr PlatformMethod kSdkLogout{kSdkUtils, "sdkLogout", "()V"};
constexpr PlatformMethod kSdkPayup{kSdkUtils, "sdkPayup",
                                   "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;IILjava/lang/String;I)V"};
constexpr PlatformMethod kShowAccountCenter{kSdkUtils, "showAccountCenter", "()V"};
constexpr PlatformMethod kSubmitExtraData{
    kSdkUtils, "submitExtraData",
    "(ILjava/lang/String;Ljava/lang/String;Ljava/lang/String;ILjava/lang/String;ILjava/lang/String;)V"};

}  // namespace platform_methods
