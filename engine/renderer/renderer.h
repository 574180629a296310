// The per-frame list of draw commands and its execution on a backend.
//
// The director calls beginFrame, lets the scene's nodes add their commands while it
// visits them, and calls render, which orders the commands by global depth (lower
// first; commands of equal depth keep the order they were added in), clears the
// framebuffer and executes them on the backend. Commands are borrowed and must live until
// render returns; render forgets them. The command list keeps its storage, so a steady
// frame does not allocate. A new Renderer draws on a RecordingBackend until another
// backend is set. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/math/geometry.h"
#include "engine/math/mat4.h"
#include "engine/renderer/render_backend.h"

namespace engine {

class Image;
class RenderCommand;

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // A null backend is ignored.
    void setBackend(std::unique_ptr<RenderBackend> backend);
    RenderBackend& getBackend() const { return *backend_; }

    // Forgets any commands not yet rendered.
    void beginFrame();
    // A null command is ignored.
    void addCommand(RenderCommand* command);
    void render();
    std::size_t getCommandCount() const { return queue_.size(); }

    // World space to clip space: the director sets an orthographic projection of the
    // design size. The identity until then.
    const Mat4& getProjection() const { return projection_; }
    void setProjection(const Mat4& projection);
    // The part of world space the projection shows (what culling tests against).
    const Rect& getVisibleRect() const { return visibleRect_; }

    void setClearColor(const Color4F& color) { clearColor_ = color; }
    const Color4F& getClearColor() const { return clearColor_; }

    // The last rendered frame as RGBA rows from top to bottom; false when the backend
    // has no pixels (the recording backend).
    bool readFramebuffer(Image& image) const;

private:
    struct QueuedCommand {
        float depth;
        uint32_t arrival;  // breaks ties, so equal depths keep their order
        RenderCommand* command;
    };

    std::unique_ptr<RenderBackend> backend_;
    std::vector<QueuedCommand> queue_;
    Mat4 projection_;
    Rect visibleRect_;
    Color4F clearColor_{0.f, 0.f, 0.f, 1.f};
};

}  // namespace engine
