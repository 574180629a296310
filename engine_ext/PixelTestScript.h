// The pixel-test operations as script methods: "setNeedPixelTest" and "getColor4BByPoint"
// on engine.Texture2D, "addNeedPixelTestPath" and "checkNeedPixelTest" on
// engine.TextureCache. The script host installs them once at set-up, after the engine's
// own bindings. A colour comes back as a table {r, g, b, a}.
#pragma once

struct lua_State;

namespace pixel_test {

void registerScriptMethods(lua_State* L);

}  // namespace pixel_test
