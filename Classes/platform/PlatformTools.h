// The core's face of the platform side's device and system services: the browser, the
// device id, restarting the app and the one-button dialog. Thin and stateless: every
// operation is one platform call (see PlatformCalls.h) and does nothing when the platform
// side lacks the method. Answers come back later through the platform callbacks (the
// device id into the game info store, the dialog's button as an event on the bus).
// Main thread only.
#pragma once

#include <string>

class PlatformTools {
public:
    PlatformTools() = default;
    ~PlatformTools() = default;

    static void openURL(std::string address);
    // The answer arrives as the game info text "deviceid".
    static void getDeviceID();
    static void restartApp();
    // A modal dialog with one button; pressing it dispatches eventName. The caller
    // registers its listener for eventName before opening the dialog.
    static void alertDialogOne(std::string eventName, std::string title, std::string message,
                               std::string buttonText);
};
