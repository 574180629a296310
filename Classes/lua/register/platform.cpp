// Device and system services of the platform side. Answers come back later through the
// platform callbacks (the device id as the game info text "deviceid").
#include <lua.hpp>

#include "lua/register/NativeArguments.h"
#include "lua/register/NativeFunctions.h"
#include "platform/PlatformTools.h"

namespace native_functions {

int PlatformTools_getDeviceID(lua_State* /*L*/) {
    PlatformTools::getDeviceID();
    return 0;
}

// The address at the top; anything but a string or a number opens nothing.
int PlatformTools_openURL(lua_State* L) {
    if (const auto address = readKeyAtTop(L)) PlatformTools::openURL(*address);
    return 0;
}

int PlatformTools_restartApp(lua_State* /*L*/) {
    PlatformTools::restartApp();
    return 0;
}

// The scripts may call it; the core has no clipboard to put anything on.
int CopyToClipboard(lua_State* /*L*/) { return 0; }

}  // namespace native_functions
