#pragma once

#include "engine/Component.h"

// The shape of one ring piece (glass part, obstacle, bonus part, shard), for the drawing layer
// to build its mesh: the sector of an annulus about the ring's axis, `arcDegrees` wide and
// centred on the piece's local +y axis, from `innerRadius` to `outerRadius` measured from the
// ring's axis, `depth` thick along local z. The piece's origin lies `radius` from the axis, so
// a point at distance d and angle a (from +y, toward +x) is at local (d sin a, d cos a - radius).
// The object's own scale applies about its origin.
class RingPiece : public eng::Component {
  public:
    float radius = 1.0f;
    float innerRadius = 0.8f;
    float outerRadius = 1.2f;
    float arcDegrees = 10.0f;
    float depth = 0.2f;
};
