// The programs the engine knows by name: the standard ones, made on first use, and any
// a caller adds.
//
// Standard programs:
//   "position_texture_color_no_mvp"  textured, tinted quads whose vertices the backend
//                                    has already taken to world space (what sprites use)
//   "position_texture_color"         textured, tinted quads in their own space, drawn
//                                    with the u_mvp matrix
//   "position_color_no_mvp"          colour-only quads in world space (colour layers)
// Each program also has one shared ProgramState without uniform values, for nodes that
// draw with the plain program. Programs rebuild themselves when the rendering context is
// made again (see program.h). Main thread only.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include "engine/base/ref.h"
#include "engine/renderer/program.h"
#include "engine/renderer/program_state.h"

namespace engine {

class ProgramCache {
public:
    static constexpr const char* kPositionTextureColorNoMvp = "position_texture_color_no_mvp";
    static constexpr const char* kPositionTextureColor = "position_texture_color";
    static constexpr const char* kPositionColorNoMvp = "position_color_no_mvp";

    static ProgramCache& getInstance();

    // Borrowed; null for an unknown name. Looked up without making a string, so a draw
    // may ask every frame.
    Program* getProgram(std::string_view name) const;
    // The shared state of the named program; borrowed; null for an unknown name.
    ProgramState* getProgramState(std::string_view name) const;
    // Stores program under name (retained), replacing any program of that name.
    void addProgram(Program* program, const std::string& name);
    // The name a program is stored under, or the empty text.
    std::string nameOf(const Program* program) const;
    // Whether program is one of the standard textured programs, whose output is the vertex
    // colour times the texture sampled at the vertex coordinates.
    bool isStandardTextured(const Program* program) const;

private:
    ProgramCache();
    void addStandardProgram(const std::string& name, const char* vertexSource, const char* fragmentSource);

    struct Entry {
        RefPtr<Program> program;
        RefPtr<ProgramState> state;
    };
    std::map<std::string, Entry, std::less<>> programs_;  // std::less<>: found by string_view
};

}  // namespace engine
