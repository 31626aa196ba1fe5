#pragma once

// Where the road lies: everything that stands, hops or lands on it takes its height from here.
// Its top is low enough that an echo ball resting on it has its centre just under the bounce
// height (0.25), so every landing is seen and lifts the ball once, in full view above the road.
namespace road_geometry {

inline constexpr float kRoadTopY = 0.18f;
inline constexpr float kRoadWidth = 0.72f;
inline constexpr float kRoadStartZ = -14.0f;
inline constexpr float kRoadLength = 160.0f;
// The road's collider reaches this far below its top (the slab drawn is thinner), so nothing
// fast passes through it between two physics steps.
inline constexpr float kColliderDepth = 1.0f;

}  // namespace road_geometry
