/*
 * Converts between Euler angles in degrees and quaternions, and wraps angles into one turn.
 * eulerFromQuat undoes the axis order quatFromEuler composes, so the two must change together.
 */
#include "engine/Math.h"

#include <cmath>

namespace eng {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
constexpr float kRadToDeg = 180.0f / 3.14159265358979323846f;
}  // namespace

float signedDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    // fmod leaves d within (-360, 360), so one turn is enough: 270 becomes -90, and -180 becomes
    // 180.
    if (d > 180.0f)
        d -= 360.0f;
    if (d <= -180.0f)
        d += 360.0f;
    return d;
}

float wrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f)
        d += 360.0f;
    // fmod can land exactly on 360 after the addition for tiny negatives.
    if (d >= 360.0f)
        d -= 360.0f;
    return d;
}

Quat quatFromEuler(const Vec3& degrees) {
    const Quat qx = glm::angleAxis(degrees.x * kDegToRad, Vec3(1, 0, 0));
    const Quat qy = glm::angleAxis(degrees.y * kDegToRad, Vec3(0, 1, 0));
    const Quat qz = glm::angleAxis(degrees.z * kDegToRad, Vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

Vec3 eulerFromQuat(const Quat& q) {
    // glm matrices are column-major: m[col][row]. R[r][c] below means row r, column c.
    const Mat3 m = glm::mat3_cast(glm::normalize(q));
    auto R = [&](int r, int c) { return m[c][r]; };
    // R(1, 2) is -sin x; rounding can push it past 1, where asin gives NaN.
    const float s = glm::clamp(-R(1, 2), -1.0f, 1.0f);
    float x = std::asin(s);
    float y = 0.0f;
    float z = 0.0f;
    if (std::fabs(s) < 0.9999995f) {
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    } else {
        // At x = 90 or -90, y and z turn about one axis, so y takes the whole turn.
        y = std::atan2(-R(2, 0), R(0, 0));
        z = 0.0f;
    }
    return Vec3(wrapDegrees(x * kRadToDeg), wrapDegrees(y * kRadToDeg), wrapDegrees(z * kRadToDeg));
}

}  // namespace eng
