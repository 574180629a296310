// A unit of drawing submitted to the Renderer for one frame.
//
// The submitter (usually a node, holding the command as a member) owns the command and
// everything it points to; all of it must stay valid until the frame's render() is done.
// The renderer orders commands by global depth, keeping submission order among equals,
// and then asks each to execute itself on the backend.
#pragma once

namespace engine {

class RenderBackend;

class RenderCommand {
public:
    virtual ~RenderCommand() = default;

    // The sort key: lower depths draw first.
    float getGlobalDepth() const { return globalDepth_; }
    virtual void execute(RenderBackend& backend) const = 0;

protected:
    RenderCommand() = default;
    RenderCommand(const RenderCommand&) = default;
    RenderCommand& operator=(const RenderCommand&) = default;

    float globalDepth_ = 0.f;
};

}  // namespace engine
