// The sample's colour flash: the picture mixed towards u_flash's colour by u_flash's
// alpha, keeping the picture's own alpha. Built on the engine's textured-quad vertex
// shader, which hands over v_color and v_texCoord; u_texture is the node's picture.
precision mediump float;
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_flash;
void main() {
    vec4 picture = v_color * texture2D(u_texture, v_texCoord);
    gl_FragColor = vec4(mix(picture.rgb, u_flash.rgb, u_flash.a), picture.a);
}
