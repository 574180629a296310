// A command that draws quads with one texture, one program state and one blend function.
//
// The quads are in the submitter's own space; the transform takes them to world space
// (the renderer's projection then takes world to the screen). The command borrows the
// quads, the texture and the program state: the submitter keeps them alive until the
// frame has been rendered. A node re-initialises the same command every frame, so drawing
// does not allocate.
#pragma once

#include <cstddef>
#include <cstdint>
#include "engine/math/mat4.h"
#include "engine/renderer/blend_func.h"
#include "engine/renderer/quad.h"
#include "engine/renderer/render_command.h"

namespace engine {

class ProgramState;
class Texture2D;

class QuadCommand : public RenderCommand {
public:
    // Fields in this order, so a draw can fill it in one brace list.
    struct Setup {
        float globalDepth = 0.f;
        Texture2D* texture = nullptr;            // null for colour-only programs
        ProgramState* programState = nullptr;    // required; a command without one draws nothing
        BlendFunc blend;
        const Quad* quads = nullptr;
        std::size_t quadCount = 0;
        Mat4 transform;                          // submitter space to world space
        uint32_t flags = 0;                      // the visit flags of the submitting draw
    };

    void init(const Setup& setup);

    Texture2D* getTexture() const { return texture_; }
    ProgramState* getProgramState() const { return programState_; }
    BlendFunc getBlendFunc() const { return blend_; }
    const Quad* getQuads() const { return quads_; }
    std::size_t getQuadCount() const { return quadCount_; }
    const Mat4& getTransform() const { return transform_; }
    uint32_t getFlags() const { return flags_; }

    void execute(RenderBackend& backend) const override;

private:
    Texture2D* texture_ = nullptr;
    ProgramState* programState_ = nullptr;
    BlendFunc blend_;
    const Quad* quads_ = nullptr;
    std::size_t quadCount_ = 0;
    Mat4 transform_;
    uint32_t flags_ = 0;
};

}  // namespace engine
