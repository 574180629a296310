// A backend that draws nothing and keeps what it was asked to draw, so unit tests can
// read a frame: per command, its texture, program, uniforms, blend function, transform
// and quads, in the order the renderer executed them. Each frame replaces the last
// one's record. It has no pixels: readFramebuffer answers false.
#pragma once

#include <cstdint>
#include <string>
#include <vector>
#include "engine/renderer/blend_func.h"
#include "engine/renderer/program_state.h"
#include "engine/renderer/quad.h"
#include "engine/renderer/render_backend.h"

namespace engine {

class Program;
class Texture2D;

struct RecordedDraw {
    float globalDepth = 0.f;
    const Texture2D* texture = nullptr;
    const ProgramState* programState = nullptr;
    const Program* program = nullptr;
    std::string programName;              // its name in the ProgramCache, or empty
    std::vector<UniformValue> uniforms;   // the state's values when drawn
    BlendFunc blend;
    Mat4 transform;
    uint32_t flags = 0;
    std::vector<Quad> quads;              // as submitted, in the submitter's space

    // A corner of quad i taken to world space by the transform.
    Vec2 worldPosition(std::size_t quad, const QuadVertex Quad::*corner) const;
};

class RecordingBackend : public RenderBackend {
public:
    void beginFrame(const Color4F& clearColor, const Mat4& projection) override;
    void drawQuads(const QuadCommand& command) override;
    void endFrame() override {}
    bool readFramebuffer(Image& image) override;

    const std::vector<RecordedDraw>& getDraws() const { return draws_; }
    int getFrameCount() const { return frameCount_; }
    const Color4F& getClearColor() const { return clearColor_; }
    const Mat4& getProjection() const { return projection_; }

private:
    std::vector<RecordedDraw> draws_;
    int frameCount_ = 0;
    Color4F clearColor_;
    Mat4 projection_;
};

}  // namespace engine
