// A colour-flash fragment shader as a game would ship one: the picture mixed towards the
// colour u_flash by u_flash's alpha, keeping the picture's own alpha.
#pragma once

namespace flash_fragment {

inline constexpr const char* kSource = R"(
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_flash;
void main() {
    vec4 c = v_color * texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(mix(c.rgb, u_flash.rgb, u_flash.a), c.a);
}
)";

}  // namespace flash_fragment
