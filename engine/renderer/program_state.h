// A program together with the uniform values a draw sets on it.
//
// Values are kept by uniform name and applied by the GL backend every time a command
// draws with this state; names the program does not have are ignored there. Nodes that
// share one state share its values. Texture uniforms take texture units 1, 2, ... in the
// order their names are first set: unit 0 belongs to the command's own texture
// (u_texture). The built-in uniforms (projection, MVP matrix, u_texture) are set by the
// backend and need no value here. Main thread only.
#pragma once

#include <string>
#include <vector>
#include "engine/renderer/texture2d.h"
#include "engine/base/ref.h"
#include "engine/math/mat4.h"

namespace engine {

class Program;

enum class UniformType { Float, Vec2, Vec3, Vec4, Mat4, Texture };

struct UniformValue {
    std::string name;
    UniformType type = UniformType::Float;
    float values[16] = {};          // the first 1, 2, 3, 4 or 16 are used; a Mat4 column-major
    RefPtr<Texture2D> texture;      // Texture only
    int textureUnit = 0;            // Texture only: 1 or more
};

class ProgramState : public Ref {
public:
    // Null without a program. The state keeps one reference on the program. Autoreleased.
    static ProgramState* create(Program* program);
    ~ProgramState() override;

    Program* getProgram() const { return program_; }

    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, float x, float y);
    void setUniformVec3(const std::string& name, float x, float y, float z);
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);
    void setUniformMat4(const std::string& name, const Mat4& value);
    // The state keeps one reference on the texture while it is set.
    void setUniformTexture(const std::string& name, Texture2D* texture);

    // The value set under name, or null.
    const UniformValue* getUniform(const std::string& name) const;
    const std::vector<UniformValue>& getUniforms() const { return uniforms_; }

private:
    explicit ProgramState(Program* program);
    UniformValue& slotFor(const std::string& name, UniformType type);
    void setFloats(const std::string& name, UniformType type, const float* values, int count);

    Program* program_;                   // one reference held
    std::vector<UniformValue> uniforms_;  // in the order names were first set
    int nextTextureUnit_ = 1;
};

}  // namespace engine
