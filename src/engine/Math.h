#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;
using Color = glm::vec4;  // red, green, blue, alpha in 0..1

// Euler angles in degrees, applied about z, then x, then y (R = Ry * Rx * Rz).
Quat quatFromEuler(const Vec3& degrees);
// Canonical decomposition of a rotation; each angle in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
// Wraps an angle in degrees into [0, 360).
float wrapDegrees(float degrees);
// Wraps an angle in degrees into (-180, 180]: the shortest turn to it.
float signedDegrees(float degrees);
// a + b, held within [lo, hi] without overflowing on the way.
constexpr int addClamped(int a, int b, int lo, int hi) {
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(sum < lo ? lo : sum > hi ? hi : sum);
}

}  // namespace eng
