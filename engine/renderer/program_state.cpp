/*
 * Keeps uniform values by name in a flat vector that a backend reads back when it draws. The
 * setters all go through slotFor, which finds or adds the slot and settles its type; numeric ones
 * then copy their floats in with setFloats, while a texture also gets a unit number.
 */
#include "engine/renderer/program_state.h"

#include <algorithm>
#include "engine/renderer/program.h"

namespace engine {

ProgramState* ProgramState::create(Program* program) {
    // Checked here because the constructor retains the program without a test.
    if (program == nullptr) return nullptr;
    return static_cast<ProgramState*>((new ProgramState(program))->autorelease());
}

ProgramState::ProgramState(Program* program) : program_(program) { program_->retain(); }

ProgramState::~ProgramState() { program_->release(); }

UniformValue& ProgramState::slotFor(const std::string& name, UniformType type) {
    auto found = std::find_if(uniforms_.begin(), uniforms_.end(),
                              [&](const UniformValue& value) { return value.name == name; });
    if (found == uniforms_.end()) {
        uniforms_.emplace_back();
        found = uniforms_.end() - 1;
        found->name = name;
    }
    // A change of type wipes the old value: after a Vec4 of (1, 2, 3, 4), setting a Float of 5
    // leaves 5 followed by zeros. The texture unit is not touched.
    if (found->type != type) {
        found->texture.reset();
        std::fill(std::begin(found->values), std::end(found->values), 0.f);
    }
    found->type = type;
    return *found;
}

void ProgramState::setFloats(const std::string& name, UniformType type, const float* values, int count) {
    // The reference holds only until another name is added, which may move the vector's elements.
    // count must not exceed the 16 floats of a slot.
    UniformValue& slot = slotFor(name, type);
    std::copy(values, values + count, slot.values);
}

void ProgramState::setUniformFloat(const std::string& name, float value) {
    setFloats(name, UniformType::Float, &value, 1);
}

void ProgramState::setUniformVec2(const std::string& name, float x, float y) {
    const float values[] = {x, y};
    setFloats(name, UniformType::Vec2, values, 2);
}

void ProgramState::setUniformVec3(const std::string& name, float x, float y, float z) {
    const float values[] = {x, y, z};
    setFloats(name, UniformType::Vec3, values, 3);
}

void ProgramState::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
    const float values[] = {x, y, z, w};
    setFloats(name, UniformType::Vec4, values, 4);
}

void ProgramState::setUniformMat4(const std::string& name, const Mat4& value) {
    setFloats(name, UniformType::Mat4, value.m, 16);
}

void ProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
    UniformValue& slot = slotFor(name, UniformType::Texture);
    // Zero means no unit yet. Setting "a", "b" and then "a" again gives units 1, 2 and still 1.
    if (slot.textureUnit == 0) slot.textureUnit = nextTextureUnit_++;
    slot.texture.reset(texture);
}

// The pointer may dangle once a new name is set, since the vector can grow.
const UniformValue* ProgramState::getUniform(const std::string& name) const {
    for (const UniformValue& value : uniforms_) {
        if (value.name == name) return &value;
    }
    return nullptr;
}

}  // namespace engine
