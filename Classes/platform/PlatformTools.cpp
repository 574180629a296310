/*
 * Forwards each operation to its C entry, lending the pointers of its by-value strings, which stay
 * valid only until that call returns.
 */
#include "platform/PlatformTools.h"

#include "platform/PlatformCalls.h"

void PlatformTools::openURL(std::string address) { AndOpneURL(address.c_str()); }

void PlatformTools::getDeviceID() { AndgetDeviceID(); }

void PlatformTools::restartApp() { AndRestartApp(); }

void PlatformTools::alertDialogOne(std::string eventName, std::string title, std::string message,
                                   std::string buttonText) {
    AndAlertDialogOne(eventName.c_str(), title.c_str(), message.c_str(), buttonText.c_str());
}
