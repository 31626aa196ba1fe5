#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Math.h"

// Names of the drawing layer's meshes and shaders, for the objects and materials that the
// scene builds (header only: code without GL may use it). What each one looks like is
// described in Mesh.h and Shaders.h.
namespace eng::mesh_names {

inline constexpr const char* kCube = "cube";
inline constexpr const char* kSphere = "sphere";
inline constexpr const char* kQuad = "quad";
inline constexpr const char* kCylinder = "cylinder";
inline constexpr const char* kTorus = "torus";
inline constexpr const char* kRoad = "road";
inline constexpr const char* kCapsule = "capsule";
inline constexpr const char* kCone = "cone";
inline constexpr const char* kRingPart = "ringPart";
// A glass shard: a ring piece (see ringPiece below) of the kGlassShard* shape.
inline constexpr const char* kGlassShard = "glassShard";
inline constexpr float kGlassShardSpanDegrees = 8.0f;
inline constexpr float kGlassShardInnerRadius = 0.85f;
inline constexpr float kGlassShardOuterRadius = 1.15f;
inline constexpr float kGlassShardThickness = 0.25f;

// Half the size of the bounds of a ring part or piece of this shape.
inline Vec3 ringPartHalfExtents(float spanDegrees, float innerRadius, float outerRadius,
                                float thickness) {
    const float half = spanDegrees * 0.5f * 3.14159265f / 180.0f;
    return {outerRadius * std::sin(half), (outerRadius - innerRadius * std::cos(half)) * 0.5f,
            thickness * 0.5f};
}
inline Vec3 glassShardHalfExtents() {
    return ringPartHalfExtents(kGlassShardSpanDegrees, kGlassShardInnerRadius,
                               kGlassShardOuterRadius, kGlassShardThickness);
}

// "ringPart(span,inner,outer,thickness)": a segment of `spanDegrees` centred on the bottom
// of a ring about z, between the two radii, `thickness` deep along z.
inline std::string ringPart(float spanDegrees, float innerRadius, float outerRadius,
                            float thickness) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "ringPart(%g,%g,%g,%g)", static_cast<double>(spanDegrees),
                  static_cast<double>(innerRadius), static_cast<double>(outerRadius),
                  static_cast<double>(thickness));
    return buf;
}

// "ringPiece(...)": the same shape centred on its own middle (a shard that flies alone).
inline std::string ringPiece(float spanDegrees, float innerRadius, float outerRadius,
                             float thickness) {
    return "ringPiece" + ringPart(spanDegrees, innerRadius, outerRadius, thickness).substr(8);
}

// "ringSector(span,inner,outer,thickness,radius)": a segment centred on the ring's top whose
// origin lies `radius` from the ring's axis (the game's ring pieces).
inline std::string ringSector(float spanDegrees, float innerRadius, float outerRadius,
                              float thickness, float radius) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "ringSector(%g,%g,%g,%g,%g)", static_cast<double>(spanDegrees),
                  static_cast<double>(innerRadius), static_cast<double>(outerRadius),
                  static_cast<double>(thickness), static_cast<double>(radius));
    return buf;
}

}  // namespace eng::mesh_names

namespace eng::shader_names {

inline constexpr const char* kStandard = "standard";
inline constexpr const char* kGlass = "glass";
inline constexpr const char* kObstacle = "obstacle";
inline constexpr const char* kMap = "map";
inline constexpr const char* kBackground = "background";
inline constexpr const char* kGradient = "gradient";
inline constexpr const char* kRoad = "road";
inline constexpr const char* kUnlit = "unlit";
inline constexpr const char* kParticles = "particles";

}  // namespace eng::shader_names
