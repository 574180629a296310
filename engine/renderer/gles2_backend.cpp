/*
 * Gathers a frame's quad commands, then draws them in batches. beginFrame clears the framebuffer
 * and the lists, drawQuads only stores pointers, and endFrame runs each kept command through draw,
 * which fills vertices_ until flush uploads them and issues the draw call. Commands must therefore
 * stay alive and unchanged until endFrame returns. batch_ describes the vertices gathered so far,
 * so it may be replaced only after a flush. The buffers belong to one context generation and are
 * made again when that changes.
 */
#include "engine/renderer/gles2_backend.h"

#include <GLES2/gl2.h>
#include <cstddef>
#include <cstdint>
#include "engine/renderer/image.h"
#include "engine/renderer/texture2d.h"
#include "engine/base/log.h"
#include "engine/platform/gl_context.h"
#include "engine/renderer/opaque_draw.h"
#include "engine/renderer/program.h"
#include "engine/renderer/program_state.h"
#include "engine/renderer/quad_command.h"
#include "engine/renderer/standard_shaders.h"
#include "engine/renderer/texel_alignment.h"

namespace engine {

namespace {

// 16-bit indices reach 65536 vertices: 16384 quads per draw call.
constexpr std::size_t kMaxQuadsPerDraw = 16384;
constexpr std::size_t kVertexBufferBytes = kMaxQuadsPerDraw * 4 * sizeof(QuadVertex);

// A buffer name means something only in the context that made it. Once the generation has moved
// on, the same number could name another buffer in the new context.
bool buffersAreLive(unsigned int buffer, unsigned int generation) {
    return buffer != 0 && isGLContextCurrent() && generation == getGLContextGeneration();
}

}  // namespace

GLES2Backend::~GLES2Backend() {
    if (buffersAreLive(vertexBuffer_, generation_)) {
        glDeleteBuffers(1, &vertexBuffer_);
        glDeleteBuffers(1, &indexBuffer_);
    }
}

void GLES2Backend::ensureBuffers() {
    if (buffersAreLive(vertexBuffer_, generation_)) return;
    // Names from an earlier generation are overwritten rather than deleted, since deleting them
    // here could hit buffers of the new context.
    generation_ = getGLContextGeneration();
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    std::vector<uint16_t> indices(kMaxQuadsPerDraw * 6);
    for (std::size_t quad = 0; quad < kMaxQuadsPerDraw; ++quad) {
        // The last quad starts at 16383 × 4 = 65532 and its top-right corner is 65535, the largest
        // uint16_t, so no index wraps.
        const auto first = static_cast<uint16_t>(quad * 4);
        // bottom-left, bottom-right, top-left; then top-right, top-left, bottom-right
        const uint16_t corners[6] = {first, uint16_t(first + 1), uint16_t(first + 2),
                                     uint16_t(first + 3), uint16_t(first + 2), uint16_t(first + 1)};
        std::copy(corners, corners + 6, indices.begin() + static_cast<std::ptrdiff_t>(quad * 6));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(kVertexBufferBytes), nullptr, GL_DYNAMIC_DRAW);
    vertexWriteOffset_ = 0;
}

void GLES2Backend::beginFrame(const Color4F& clearColor, const Mat4& projection) {
    ensureBuffers();
    projection_ = projection;
    drawCalls_ = 0;
    vertices_.clear();
    commands_.clear();
    // The view sets the viewport, so it is read back each frame; draw passes it to
    // mapsTexelsOntoPixels.
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    viewport_ = {viewport[0], viewport[1], viewport[2], viewport[3]};
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Must agree with the glEnable above: setBlending relies on this flag and skips the GL call
    // when it already matches.
    blending_ = true;
    glClearColor(clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GLES2Backend::drawQuads(const QuadCommand& command) {
    // What an opaque command over the whole frame paints over can never show.
    const bool opaque = isOpaqueDraw(command);
    // After A, B and then a covering opaque C, only C and what follows it are drawn. The test
    // comes before the push so that C itself is kept.
    if (opaque && coversClipSpace(command, projection_)) commands_.clear();
    commands_.push_back({&command, opaque});
}

void GLES2Backend::endFrame() {
    for (const Kept& kept : commands_) draw(*kept.command, kept.opaque);
    flush();
    commands_.clear();
}

void GLES2Backend::draw(const QuadCommand& command, bool opaque) {
    ProgramState* state = command.getProgramState();
    Program* program = state->getProgram();
    // A skipped command leaves the open batch untouched, so the next one can still join it.
    if (!program->ensureLinked()) return;  // logged when it failed to build
    const bool usesMvp = program->getUniformLocation(shaders::kUniformMvp) >= 0;
    // Uniforms are read from the state at flush, so commands in one batch must share the same
    // state object. A program with u_mvp can't join, as that uniform holds a single transform per
    // draw.
    const bool joinsBatch = !vertices_.empty() && !usesMvp && !batch_.usesMvp && batch_.state == state &&
                            batch_.texture == command.getTexture() && batch_.blend == command.getBlendFunc();
    const bool texelsOnPixels = mapsTexelsOntoPixels(command, projection_, viewport_);
    if (joinsBatch) {
        // One command that needs blending makes the whole batch blend, and one whose texels miss
        // the pixels clears texelsOnPixels for all of it.
        batch_.opaque = batch_.opaque && opaque;
        batch_.texelsOnPixels = batch_.texelsOnPixels && texelsOnPixels;
    } else {
        // The gathered vertices must be drawn while batch_ still describes them.
        flush();
        batch_ = {state, program, command.getTexture(), command.getBlendFunc(), opaque, texelsOnPixels, usesMvp,
                  projection_ * command.getTransform()};
    }
    const Mat4& transform = command.getTransform();
    const Quad* quads = command.getQuads();
    for (std::size_t i = 0; i < command.getQuadCount(); ++i) {
        // Checked before each quad, so a command of 20000 quads starting a batch draws 16384, then
        // the other 3616 with the same batch_.
        if (vertices_.size() / 4 == kMaxQuadsPerDraw) flush();
        for (const QuadVertex* corner : {&quads[i].bottomLeft, &quads[i].bottomRight, &quads[i].topLeft,
                                         &quads[i].topRight}) {
            vertices_.push_back(*corner);
            if (!usesMvp) vertices_.back().position = transform.transformPoint(corner->position);
        }
    }
    // Drawn at once, because the next command's transform needs another u_mvp.
    if (usesMvp) flush();
}

void GLES2Backend::applyUniforms(const Batch& batch) const {
    const Program& program = *batch.program;
    const int projection = program.getUniformLocation(shaders::kUniformProjection);
    if (projection >= 0) glUniformMatrix4fv(projection, 1, GL_FALSE, projection_.m);
    const int mvp = program.getUniformLocation(shaders::kUniformMvp);
    if (mvp >= 0) glUniformMatrix4fv(mvp, 1, GL_FALSE, batch.mvp.m);
    const int sampler = program.getUniformLocation(shaders::kUniformTexture);
    if (sampler >= 0) glUniform1i(sampler, 0);

    for (const UniformValue& value : batch.state->getUniforms()) {
        const int location = program.getUniformLocation(value.name);
        if (location < 0) continue;
        switch (value.type) {
            case UniformType::Float: glUniform1fv(location, 1, value.values); break;
            case UniformType::Vec2: glUniform2fv(location, 1, value.values); break;
            case UniformType::Vec3: glUniform3fv(location, 1, value.values); break;
            case UniformType::Vec4: glUniform4fv(location, 1, value.values); break;
            case UniformType::Mat4: glUniformMatrix4fv(location, 1, GL_FALSE, value.values); break;
            case UniformType::Texture:
                glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + value.textureUnit));
                glBindTexture(GL_TEXTURE_2D, value.texture ? value.texture->getGLName() : 0);
                glUniform1i(location, value.textureUnit);
                break;
        }
    }
    // Bound last, so a texture uniform that names unit 0 can't displace the command's own texture
    // there. This also leaves unit 0 active for the calls that follow.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, batch.texture ? batch.texture->getGLName() : 0);
}

void GLES2Backend::flush() {
    if (vertices_.empty()) return;
    glUseProgram(batch_.program->getGLName());
    applyUniforms(batch_);
    if (batch_.texture) batch_.texture->prepareFilteringForDraw(batch_.texelsOnPixels);
    // Alpha is composited "over" whatever the colour factors, so the framebuffer's alpha
    // stays what a picture viewer expects (opaque under opaque ground) in read-backs.
    const auto destination = static_cast<GLenum>(batch_.blend.destination);
    glBlendFuncSeparate(static_cast<GLenum>(batch_.blend.source), destination, GL_ONE, destination);
    setBlending(!batch_.opaque);

    // A batch holds at most kMaxQuadsPerDraw quads, so it always fits from the start.
    const std::size_t bytes = vertices_.size() * sizeof(QuadVertex);
    // The buffer holds 65536 vertices: after 60000 of them, a batch of 8000 would end at 68000, so
    // it goes to the start whole instead of being split.
    if (vertexWriteOffset_ + bytes > kVertexBufferBytes) vertexWriteOffset_ = 0;
    const std::size_t base = vertexWriteOffset_;
    vertexWriteOffset_ += bytes;
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(base), static_cast<GLsizeiptr>(bytes), vertices_.data());
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    // With a buffer bound, GL reads the pointer as a byte offset. The batch's start goes into the
    // attribute offsets, so the shared indices can count from 0 for every batch.
    const auto at = [base](std::size_t member) { return reinterpret_cast<const void*>(base + member); };
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(QuadVertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(QuadVertex, texCoords)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    // Six indices for every four vertices: 8 vertices are 2 quads and take 12 indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(vertices_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    ++drawCalls_;
    // batch_ is kept, so draw can go on gathering for the same batch after a full buffer.
    vertices_.clear();
}

void GLES2Backend::setBlending(bool on) {
    if (on == blending_) return;
    if (on) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    blending_ = on;
}

bool GLES2Backend::readFramebuffer(Image& image) {
    if (!isGLContextCurrent()) {
        logAt(LogLevel::Error, "renderer", "RENDERER: no GL context to read the framebuffer from");
        return false;
    }
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2];
    const int height = viewport[3];
    if (width <= 0 || height <= 0) {
        logAt(LogLevel::Error, "renderer", "RENDERER: the viewport is empty");
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(rowBytes * static_cast<std::size_t>(height));
    // Rows must arrive tightly packed, as bottomUp has no room for padding between them.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(viewport[0], viewport[1], width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL counts rows from the bottom; pictures are stored from the top.
    std::vector<uint8_t> topDown(bottomUp.size());
    // With a height of 3, rows 0, 1 and 2 land in rows 2, 1 and 0.
    for (int row = 0; row < height; ++row) {
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(row * rowBytes), rowBytes,
                    topDown.begin() + static_cast<std::ptrdiff_t>((height - 1 - row) * rowBytes));
    }
    return image.initWithRawData(std::move(topDown), width, height, PixelFormat::RGBA8888);
}

}  // namespace engine
