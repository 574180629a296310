/*
 * Keeps one shader program usable across rendering contexts. initGLProgramState reads the fragment
 * source, builds the program and keeps both the source and the state. When the renderer is
 * recreated, the listener set up in the constructor calls rebuildProgram, which needs that kept
 * source.
 */
#include "eff/EffShader.h"

#include <utility>

#include "engine/app/director.h"
#include "engine/base/log.h"
#include "engine/platform/file_utils.h"
#include "engine/platform/gl_context.h"
#include "engine/renderer/program.h"
#include "engine/renderer/standard_shaders.h"

EffShader::EffShader() {
    contextListener_.reset(engine::EventListenerCustom::create(engine::kRendererRecreatedEvent,
                                                               [this](engine::EventCustom*) { rebuildProgram(); }));
    engine::Director::getInstance()->getEventDispatcher()->addFixedPriorityListener(contextListener_.get(), -1);
}

EffShader::~EffShader() {
    // The listener's callback holds a bare this, so it must be gone from the dispatcher before the
    // object is.
    engine::Director::getInstance()->getEventDispatcher()->removeListener(contextListener_.get());
}

bool EffShader::initGLProgramState(std::string name) {
    // Dropping the old state first means that every failure below leaves the holder without a
    // program, even if an earlier call had succeeded.
    programState_.reset();
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string path = files.fullPathForFilename(name);
    std::string source = path.empty() ? std::string() : files.getStringFromFile(path);
    if (source.empty()) {
        engine::logAt(engine::LogLevel::Error, "eff", "EFFSHADER: no fragment shader in %s", name.c_str());
        return false;
    }
    engine::Program* program =
        engine::Program::createWithSources(engine::shaders::kPositionTextureColorNoMvpVertex, source);
    if (!program) return false;
    // Stored only once the program is built, since the source is moved from here on.
    fragmentSource_ = std::move(source);
    programState_.reset(engine::ProgramState::create(program));
    return programState_.get() != nullptr;
}

// The program's GL objects died with the old context: build them again in place, so the
// state (and the uniform values on it) stays the one the nodes hold.
void EffShader::rebuildProgram() {
    if (!programState_) return;
    engine::Program* program = programState_->getProgram();
    program->reset();
    if (program->initWithSources(engine::shaders::kPositionTextureColorNoMvpVertex, fragmentSource_)) program->link();
}
