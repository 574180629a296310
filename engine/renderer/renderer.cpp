#include "engine/renderer/renderer.h"

#include <algorithm>
#include <cmath>
#include "engine/renderer/recording_backend.h"
#include "engine/renderer/render_command.h"

namespace engine {

namespace {

// The world rectangle a projection maps onto clip space [-1, 1] x [-1, 1].
Rect visibleRectOf(const Mat4& projection) {
    const Mat4 clipToWorld = projection.inverse();
    const Vec2 a = clipToWorld.transformPoint({-1.f, -1.f});
    const Vec2 b = clipToWorld.transformPoint({1.f, 1.f});
    const float left = std::min(a.x, b.x);
    const float bottom = std::min(a.y, b.y);
    return {left, bottom, std::max(a.x, b.x) - left, std::max(a.y, b.y) - bottom};
}

}  // namespace

Renderer::Renderer() : backend_(std::make_unique<RecordingBackend>()), visibleRect_(visibleRectOf(projection_)) {}

Renderer::~Renderer() = default;

void Renderer::setBackend(std::unique_ptr<RenderBackend> backend) {
    if (backend) backend_ = std::move(backend);
}

void Renderer::beginFrame() { queue_.clear(); }

void Renderer::addCommand(RenderCommand* command) {
    if (command == nullptr) return;
    float depth = command->getGlobalDepth();
    if (std::isnan(depth)) depth = 0.f;  // NaN has no place in an ordering
    queue_.push_back({depth, static_cast<uint32_t>(queue_.size()), command});
}

void Renderer::render() {
    // Ordering on (depth, arrival) keeps equal depths in submission order like a stable
    // sort would, without the temporary buffer std::stable_sort allocates on every call.
    auto before = [](const QueuedCommand& a, const QueuedCommand& b) {
        return a.depth < b.depth || (a.depth == b.depth && a.arrival < b.arrival);
    };
    if (!std::is_sorted(queue_.begin(), queue_.end(), before)) std::sort(queue_.begin(), queue_.end(), before);
    backend_->beginFrame(clearColor_, projection_);
    for (const QueuedCommand& queued : queue_) queued.command->execute(*backend_);
    backend_->endFrame();
    queue_.clear();
}

void Renderer::setProjection(const Mat4& projection) {
    projection_ = projection;
    visibleRect_ = visibleRectOf(projection);
}

bool Renderer::readFramebuffer(Image& image) const { return backend_->readFramebuffer(image); }

}  // namespace engine
