/*
 * Holds GLSL text for textured and colour-only drawing, to be paired as one vertex and one
 * fragment shader. The two textured vertex shaders differ only in the matrix uniform they read, so
 * both fit the same fragment shader. A vertex shader must write each varying its fragment shader
 * reads, under the same name and type, or the program fails to link.
 */
#include "engine/renderer/standard_shaders.h"

namespace engine::shaders {

const char* const kPositionTextureColorNoMvpVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_projection;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_projection * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const kPositionTextureColorVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
uniform mat4 u_mvp;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
void main() {
    gl_Position = u_mvp * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// Multiplies per component: a white opaque vertex colour leaves the texel as it is, and a vertex
// alpha of 0.5 turns a texel alpha of 0.8 into 0.4.
const char* const kPositionTextureColorFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

const char* const kPositionColorNoMvpVertex = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_projection;
varying lowp vec4 v_color;
void main() {
    gl_Position = u_projection * a_position;
    v_color = a_color;
}
)";

const char* const kPositionColorFragment = R"(
precision mediump float;
varying lowp vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

}  // namespace engine::shaders
