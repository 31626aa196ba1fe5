#pragma once

// Contact layers of the game's rigid bodies (bit masks). Echo balls and glass fragments touch
// the road only: never each other, so a full pool stays cheap.
namespace physics_layers {

inline constexpr int kRoad = 1 << 0;
inline constexpr int kEchoBall = 1 << 1;
inline constexpr int kGlassFragment = 1 << 2;

}  // namespace physics_layers
