// The desktop host's stand-in for the platform side: C++ handlers for the static methods
// of "com/tesselark/vellum/AndroidUtils" and "com/tesselark/vellum/SDKUtils", installed
// in the engine's desktop JNI table, answering through the same callback paths the Java
// classes use on a phone (PlatformCallbacks).
//
//   alertDialogOne   a modal one-button dialog drawn on top of the running scene, which
//                    swallows every touch; its button dispatches the dialog's event. When
//                    headless the button presses itself after dialogAnswerSeconds of
//                    frame time. With no running scene the dialog is only logged and
//                    answered after the same delay.
//   getDeviceID      answers with deviceId.
//   openURL          logged, and handed to xdg-open (fork and exec, no shell) when that
//                    is on PATH and openUrls is set.
//   restartApp       re-runs the host: exec of /proc/self/exe with arguments.
//   sdkLogin         answers with the test account.
//   sdkPayup         answers success.
//   the rest         logged.
// Main thread only, like the calls that reach it.
#pragma once

#include <string>
#include <vector>

namespace desktop {

struct TestAccount {
    std::string userId = "desktop-user";
    std::string tokenId = "desktop-token";
    std::string expand = "";
    std::string gameId = "1";
    std::string channelName = "desktop";
};

struct PlatformStandinOptions {
    bool headless = false;
    double dialogAnswerSeconds = 1.0;     // headless: the dialog's button is pressed after this
    std::string deviceId = "desktop-device";
    TestAccount account;
    bool openUrls = true;                 // hand openURL addresses to xdg-open
    std::vector<std::string> arguments;   // the host's argv, for restartApp
};

// Replaces whatever handlers the two platform classes had.
void installDesktopPlatform(const PlatformStandinOptions& options);

}  // namespace desktop
