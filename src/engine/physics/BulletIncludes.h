/*
 * Brings in Bullet with chosen GCC warnings silenced for its headers alone, and converts vectors
 * and quaternions between the engine's types and Bullet's.
 */
#pragma once

// Bullet's headers are not clean under our warning set.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-variable"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wdeprecated-copy"
#pragma GCC diagnostic ignored "-Wclass-memaccess"
#include <btBulletDynamicsCommon.h>
#pragma GCC diagnostic pop

#include "engine/Math.h"

namespace eng::physics_detail {

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    // Quat takes w first and btQuaternion takes it last: identity is 1, 0, 0, 0 here but 0, 0, 0,
    // 1 there.
    return {q.w(), q.x(), q.y(), q.z()};
}

}  // namespace eng::physics_detail
