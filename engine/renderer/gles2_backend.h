// The OpenGL ES 2.0 backend: draws quad commands with their programs, textures and
// blend functions into the current context's framebuffer, and reads that framebuffer back.
//
// Commands are kept from drawQuads and drawn at endFrame, so that an opaque command that
// covers the whole frame (see opaque_draw.h) drops the commands before it, which it would
// paint over; an opaque command is drawn with blending off, since blending would change
// none of its pixels; a command that shows its texture one texel per pixel, texel centres
// on pixel centres (see texel_alignment.h), is drawn with nearest filtering, which gives
// the same colours.
//
// Consecutive commands with the same program state, texture and blend function, whose
// program takes world-space vertices (no u_mvp uniform), are drawn as one batch: their
// vertices are taken to world space here and drawn with one call. A program with u_mvp
// gets its vertices as submitted and u_mvp = projection × the command's transform, one
// draw per command. A blend function applies to the colour channels; alpha is always
// composited over what is below (source factor one), so read-back frames are opaque
// where an opaque ground was drawn. The viewport is the view's business. Needs the GL
// context current whenever it is called.
//
// Vertices stream into one vertex buffer made once per context, large enough for the
// biggest batch: each batch is written after the previous one (glBufferSubData) and the
// writes wrap to the start when the end is reached, so a steady frame neither allocates
// nor reallocates the buffer, and a write rarely lands on vertices a draw still reads.
#pragma once

#include <cstddef>
#include <vector>
#include "engine/renderer/blend_func.h"
#include "engine/renderer/quad.h"
#include "engine/renderer/render_backend.h"
#include "engine/renderer/texel_alignment.h"

namespace engine {

class Program;
class ProgramState;
class Texture2D;

class GLES2Backend : public RenderBackend {
public:
    GLES2Backend() = default;
    ~GLES2Backend() override;
    GLES2Backend(const GLES2Backend&) = delete;
    GLES2Backend& operator=(const GLES2Backend&) = delete;

    void beginFrame(const Color4F& clearColor, const Mat4& projection) override;
    void drawQuads(const QuadCommand& command) override;
    void endFrame() override;
    bool readFramebuffer(Image& image) override;

    // GL draw calls made in the last frame, after batching.
    int getDrawCallCount() const { return drawCalls_; }

private:
    struct Kept {
        const QuadCommand* command;
        bool opaque;
    };

    struct Batch {
        ProgramState* state = nullptr;
        Program* program = nullptr;
        Texture2D* texture = nullptr;
        BlendFunc blend;
        bool opaque = false;          // every command in it draws opaque: no blending
        bool texelsOnPixels = false;  // every command in it puts texels on pixels: nearest filtering
        bool usesMvp = false;
        Mat4 mvp;
    };

    void ensureBuffers();
    void draw(const QuadCommand& command, bool opaque);
    void flush();
    void setBlending(bool on);
    void applyUniforms(const Batch& batch) const;

    Mat4 projection_;
    Viewport viewport_;                // as the frame began
    std::vector<Kept> commands_;       // this frame's, from the last one that hides the rest
    bool blending_ = true;             // GL_BLEND as last set
    Batch batch_;                      // what the gathered vertices draw with
    std::vector<QuadVertex> vertices_;  // gathered, four per quad
    unsigned int vertexBuffer_ = 0;
    std::size_t vertexWriteOffset_ = 0;  // bytes: where the next batch goes in vertexBuffer_
    unsigned int indexBuffer_ = 0;
    unsigned int generation_ = 0;       // of the context the buffers belong to
    int drawCalls_ = 0;
};

}  // namespace engine
