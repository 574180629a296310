/*
 * Keeps a map from names to pairs of a program and its shared state, filled with the standard
 * programs when the single instance is first asked for. addProgram is the one way in, so a program
 * and the state made for it are stored and replaced together.
 */
#include "engine/renderer/program_cache.h"

#include "engine/base/log.h"
#include "engine/renderer/standard_shaders.h"

namespace engine {

ProgramCache& ProgramCache::getInstance() {
    static ProgramCache cache;
    return cache;
}

ProgramCache::ProgramCache() {
    addStandardProgram(kPositionTextureColorNoMvp, shaders::kPositionTextureColorNoMvpVertex,
                       shaders::kPositionTextureColorFragment);
    addStandardProgram(kPositionTextureColor, shaders::kPositionTextureColorVertex,
                       shaders::kPositionTextureColorFragment);
    addStandardProgram(kPositionColorNoMvp, shaders::kPositionColorNoMvpVertex, shaders::kPositionColorFragment);
}

void ProgramCache::addStandardProgram(const std::string& name, const char* vertexSource, const char* fragmentSource) {
    Program* program = Program::createWithSources(vertexSource, fragmentSource);
    // The name then stays out of the map, so getProgram and getProgramState answer null for it.
    if (program == nullptr) {
        logAt(LogLevel::Error, "renderer", "PROGRAM: standard program %s cannot be built", name.c_str());
        return;
    }
    addProgram(program, name);
}

Program* ProgramCache::getProgram(std::string_view name) const {
    auto found = programs_.find(name);
    return found == programs_.end() ? nullptr : found->second.program.get();
}

// Compares pointers, so a separate Program built from the same sources does not count.
bool ProgramCache::isStandardTextured(const Program* program) const {
    return program == getProgram(kPositionTextureColorNoMvp) || program == getProgram(kPositionTextureColor);
}

ProgramState* ProgramCache::getProgramState(std::string_view name) const {
    auto found = programs_.find(name);
    return found == programs_.end() ? nullptr : found->second.state.get();
}

void ProgramCache::addProgram(Program* program, const std::string& name) {
    // A null program leaves an existing entry of that name as it was.
    if (program == nullptr) return;
    Entry& entry = programs_[name];
    entry.program.reset(program);
    entry.state.reset(ProgramState::create(program));
}

// Searches in name order: a program stored under both "a" and "b" is reported as "a".
std::string ProgramCache::nameOf(const Program* program) const {
    for (const auto& [name, entry] : programs_) {
        if (entry.program.get() == program) return name;
    }
    return {};
}

}  // namespace engine
