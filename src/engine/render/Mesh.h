#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace eng {

struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

// Triangles with outward normals, counter-clockwise seen from outside.
struct MeshData {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    Vec3 boundsMin() const;
    Vec3 boundsMax() const;
};

// A thick curved segment of a ring about the z axis. The segment is centred on the -y
// direction (the bottom of the ring, where a part at Euler z = 0 meets the line of fire) and
// spans `spanDegrees`, half to each side. Depth runs along z, centred on z = 0.
struct RingPartShape {
    float spanDegrees = 30.0f;
    float innerRadius = 1.0f;
    float outerRadius = 1.5f;
    float thickness = 0.3f;
    int segments = 0;  // arc steps; 0 picks about one per 3 degrees

    int arcSteps() const;
};

// Meshes made in code, by name. Sizes follow the usual unit primitives so that objects are
// sized by their scale:
//   "cube"      1 x 1 x 1, centred
//   "sphere"    diameter 1, centred
//   "quad"      1 x 1 in the xy plane, facing -z (towards a camera that looks along +z)
//   "cylinder"  diameter 1, height 2 along y, centred, capped
//   "torus"     ring about z, radius 1 to the tube centre, tube radius 0.1
//   "road"      a slab 1 wide (x), 1 long (+z from 0), top face at y = 0, 0.1 thick; uv.y
//               runs along the length in metres of the unscaled slab
//   "capsule"   diameter 1, height 2 along y, centred
//   "cone"      base diameter 1 at y = -0.5, tip at y = 0.5
//   "ringPart"  the default RingPartShape; "ringPart(span,inner,outer,thickness)" for others,
//               e.g. "ringPart(30,1.6,2.2,0.4)" (see MeshLibrary::ringPartName); its origin is
//               the ring's centre, so parts are placed by turning them about z
//   "ringPiece(span,inner,outer,thickness)"  the same shape centred on its own middle, for
//               pieces that fly off on their own (glass shards); "glassShard" is a small one
//   "ringSector(span,inner,outer,thickness,radius)"  a segment on the ring's top whose origin
//               lies `radius` from the axis (the game's ring pieces)
namespace meshes {
MeshData cube();
MeshData sphere(int rings = 16, int segments = 32);
MeshData quad();
MeshData cylinder(int segments = 32);
MeshData torus(float radius = 1.0f, float tube = 0.1f, int segments = 64, int sides = 12);
MeshData road();
MeshData ringPart(const RingPartShape& shape);
MeshData ringPiece(const RingPartShape& shape);
// The same segment centred on the ring's top (+y) and moved down by `radius`, so that its
// origin is the point `radius` from the ring's axis: the piece turns about the axis with its
// object.
MeshData ringSector(const RingPartShape& shape, float radius);
MeshData capsule(int rings = 16, int segments = 32);
MeshData cone(int segments = 32);
}  // namespace meshes

class MeshLibrary {
  public:
    // The mesh of a name, or none when the name is unknown or its parameters are bad.
    static std::optional<MeshData> make(const std::string& name);
    static std::string ringPartName(float spanDegrees, float innerRadius, float outerRadius,
                                    float thickness);
    // Reads "ringPart" / "ringPart(a,b,c,d)"; none for other names or bad numbers.
    static std::optional<RingPartShape> parseRingPart(const std::string& name);
    // The same for another ring-shaped kind ("ringPiece").
    static std::optional<RingPartShape> parseRingShape(const std::string& name,
                                                       const std::string& kind);
};

}  // namespace eng
