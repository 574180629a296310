/*
 * Answers the backend calls by copying each command into a record, so a test can inspect the frame
 * after the submitter has changed its data.
 */
#include "engine/renderer/recording_backend.h"

#include "engine/base/log.h"
#include "engine/renderer/program_cache.h"
#include "engine/renderer/quad_command.h"

namespace engine {

Vec2 RecordedDraw::worldPosition(std::size_t quad, const QuadVertex Quad::*corner) const {
    // An index past the last quad throws std::out_of_range, through at().
    return transform.transformPoint((quads.at(quad).*corner).position);
}

void RecordingBackend::beginFrame(const Color4F& clearColor, const Mat4& projection) {
    draws_.clear();
    ++frameCount_;
    clearColor_ = clearColor;
    projection_ = projection;
}

void RecordingBackend::drawQuads(const QuadCommand& command) {
    RecordedDraw draw;
    draw.globalDepth = command.getGlobalDepth();
    draw.texture = command.getTexture();
    draw.programState = command.getProgramState();
    // Needs a program state; QuadCommand::execute skips commands without one.
    draw.program = draw.programState->getProgram();
    draw.programName = ProgramCache::getInstance().nameOf(draw.program);
    // Copied because the state may be shared, and later changes must not alter the record.
    draw.uniforms = draw.programState->getUniforms();
    draw.blend = command.getBlendFunc();
    draw.transform = command.getTransform();
    draw.flags = command.getFlags();
    // The command only borrows its quads.
    draw.quads.assign(command.getQuads(), command.getQuads() + command.getQuadCount());
    draws_.push_back(std::move(draw));
}

bool RecordingBackend::readFramebuffer(Image&) {
    logAt(LogLevel::Error, "renderer", "RENDERER: the recording backend has no pixels to read");
    return false;
}

}  // namespace engine
