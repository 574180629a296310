// A 4x4 float matrix in column-major order (m[column * 4 + row]), as GL expects it.
// Node transforms are affine 2D transforms embedded in 4x4; projections are orthographic.
#pragma once

#include "engine/math/geometry.h"

namespace engine {

struct Mat4 {
    float m[16];

    Mat4();  // identity
    static Mat4 identity() { return Mat4(); }
    static Mat4 translation(float x, float y, float z = 0.f);
    static Mat4 scaling(float x, float y, float z = 1.f);
    static Mat4 rotationZ(float radians);
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearPlane, float farPlane);

    Mat4 operator*(const Mat4& other) const;
    bool operator==(const Mat4& other) const;
    // The inverse; the identity when the matrix is singular.
    Mat4 inverse() const;
    // Transforms a point (z = 0, w = 1), dividing by w.
    Vec2 transformPoint(Vec2 point) const;
};

}  // namespace engine
