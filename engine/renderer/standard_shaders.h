// GLSL ES 1.00 sources of the engine's standard programs, and the names they share.
//
// Every program the engine draws with uses the same attribute names (bound to fixed
// locations before linking) and the same built-in uniform names, which the GL backend
// fills in each draw. A fragment shader written for the textured programs reads the
// varyings v_color and v_texCoord and samples u_texture (texture unit 0).
#pragma once

namespace engine::shaders {

// Attributes, bound to locations 0, 1 and 2.
inline constexpr const char* kAttributePosition = "a_position";
inline constexpr const char* kAttributeColor = "a_color";
inline constexpr const char* kAttributeTexCoord = "a_texCoord";

// Built-in uniforms.
inline constexpr const char* kUniformProjection = "u_projection";  // world to clip space
inline constexpr const char* kUniformMvp = "u_mvp";                // submitter space to clip space
inline constexpr const char* kUniformTexture = "u_texture";        // sampler on texture unit 0

// Vertices already in world space: position times u_projection; colour and texture
// coordinates passed on.
extern const char* const kPositionTextureColorNoMvpVertex;
// Vertices in the submitter's space: position times u_mvp.
extern const char* const kPositionTextureColorVertex;
// The vertex colour times the texture sample.
extern const char* const kPositionTextureColorFragment;
// Colour only, vertices in world space.
extern const char* const kPositionColorNoMvpVertex;
extern const char* const kPositionColorFragment;

}  // namespace engine::shaders
