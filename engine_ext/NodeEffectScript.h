// The node effect slots as script methods on engine.Node: "setEffect" (an effect, or nil
// to clear), "getDefaultEffect", "addEffect" (effect, order), "cleanEffByIndex" (order)
// and "cleanAllEff". An effect argument must be a shader effect (a colour-shader holder);
// anything else draws the bridge's type complaint. The script host installs them once at
// set-up, after the engine's own bindings.
#pragma once

struct lua_State;

namespace node_effect {

void registerScriptMethods(lua_State* L);

}  // namespace node_effect
