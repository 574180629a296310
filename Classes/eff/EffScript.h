// The effect classes as scripts see them, in the engine's script module:
//   engine.EffBase   (from engine.Sprite)          new, create, creatEffView,
//                                                  createAnimFormSwf, backFun, getMyLastTime
//   engine.EffShader (from engine.Ref)             new, initGLProgramState, getGLProgramState
//   engine.EffFlash  (from engine.ActionInterval)  new, create, initWithDuration
//   engine.EffShake  (from engine.ActionInterval)  new, create, createWithStrength,
//                                                  initWithDuration
//   engine.ProgramState (from engine.Ref)          setUniformFloat, setUniformVec2,
//                                                  setUniformVec3, setUniformVec4,
//                                                  setUniformTexture: the uniforms of a shader
// and the node effect slots on engine.Node (see NodeEffectScript.h).
// "new" makes an object that is not set up, handed to deferred release like the result
// of "create"; a script that keeps either past the frame retains it. creatEffView takes
// its position as a point table {x =, y =}. The script host installs all of this once at
// set-up, after the engine's own bindings.
#pragma once

struct lua_State;

namespace eff {

void registerScriptClasses(lua_State* L);

}  // namespace eff
