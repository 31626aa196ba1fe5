#pragma once

#include <vector>

#include "engine/Scene.h"

// Where the ball's path meets the rings: the character stands 1.1 above the road and its balls
// leave 0.1 below that, so every ring piece on the line of fire is centred 1.0 above the axis.
inline constexpr float kLineOfFireRadius = 1.0f;
// Widths of what a ball can meet, in degrees of arc: an open obstacle ends the attempt within
// 8 degrees of the line of fire, so it is drawn 16 degrees wide; glass and bonus parts fill
// their 10-degree slots.
inline constexpr float kObstacleArcDegrees = 16.0f;
inline constexpr float kPartArcDegrees = 10.0f;
// Stage-local z of the plane where balls meet the stage (the obstacle ring lies in it) and of
// the glass rings behind it, where the glass bursts.
inline constexpr float kContactPlaneZ = -0.5f;
inline constexpr float kGlassRingZ = 0.0f;

// The stage object as authored: a BlockController with its normal and map inner rings (36
// glass parts and a "brokenParts" holder each), the obstacle ring of 36 slots, the bonus ring
// of 36 parts, the ring frame `halka`, the picture plane `p1` and the marker
// `explosionPosition`; its skin list holds makeInnerSkinTemplates().
eng::Template makeStageTemplate();
// Inner-ring skins, in skin order (skin index k uses entry k - 1).
std::vector<eng::Template> makeInnerSkinTemplates();
// The gold put on every bonus part.
eng::Template makeGoldTemplate();
