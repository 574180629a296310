// A colour-transform shader holder: one program made of the engine's standard vertex
// shader for world-space textured, tinted quads and a fragment shader read from a game
// asset file, and that program's state, which nodes draw through (the node effect slots:
// setEffect, addEffect).
//
// The fragment shader reads the standard varyings v_color and v_texCoord and samples
// u_texture, as the engine's default one does; any uniforms of its own are set by the
// scripts on the program state. When the engine announces a new rendering context
// ("event_renderer_recreated") the holder rebuilds its program in place from the kept
// sources, so every node drawing through it looks as before. The holder listens from
// construction to destruction. Created by the scripts; main thread only.
#pragma once

#include <string>
#include "NodeEffectSlots.h"
#include "engine/base/event_listener_custom.h"
#include "engine/base/ref.h"
#include "engine/renderer/program_state.h"
#include "engine/script/lua_script_names.h"

class EffShader : public node_effect::ShaderEffect {
public:
    // Without a program; already listening for a new rendering context.
    EffShader();
    ~EffShader() override;

    // Builds the program from the fragment shader file name (found on the search paths).
    // False, leaving the holder without a program, when the file is missing or empty or
    // the shader does not build.
    bool initGLProgramState(std::string name);
    // Null until initGLProgramState succeeds.
    engine::ProgramState* getGLProgramState() const override { return programState_.get(); }

private:
    void rebuildProgram();

    engine::RefPtr<engine::ProgramState> programState_;
    std::string fragmentSource_;  // as read from the file, for rebuilding
    engine::RefPtr<engine::EventListenerCustom> contextListener_;  // registered at fixed priority -1
};

ENGINE_LUA_SCRIPT_NAME(EffShader, "engine.EffShader");
