/*
 * Checks the meshes that the library makes from a name and the ring parts built from a shape. Most
 * tests ask for a mesh by name, then look at its triangles and normals through one shared helper,
 * or at its bounds. The ring part tests add exact counts and angles, carry a shape through its
 * name and back, and feed in malformed or out-of-range names, which must give an empty optional.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/MeshNames.h"

namespace {

using eng::MeshData;
using eng::MeshLibrary;
using eng::Vec3;

// Every triangle winds counter-clockwise about its vertices' outward normals, indices stay
// in range and normals are unit length: what back-face culling and lighting rely on.
void expectWellFormed(const MeshData& m, const std::string& name) {
    // A failed ASSERT leaves only this helper, so the calling loop still goes on to the next name.
    // The count is checked first because the loop below reads three indices at a time.
    ASSERT_FALSE(m.vertices.empty()) << name;
    ASSERT_EQ(m.indices.size() % 3, 0u) << name;
    int inward = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k)
            ASSERT_LT(m.indices[t + static_cast<std::size_t>(k)], m.vertices.size()) << name;
        const eng::Vertex& a = m.vertices[m.indices[t]];
        const eng::Vertex& b = m.vertices[m.indices[t + 1]];
        const eng::Vertex& c = m.vertices[m.indices[t + 2]];
        // The cross product points to the side from which a, b, c run counter-clockwise: (0,0,0),
        // (1,0,0), (0,1,0) give (0,0,1).
        const Vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        // A triangle without area has no direction; its dot product would be about zero and count
        // as inward.
        if (glm::length(face) < 1e-9f)
            continue;  // degenerate at a sphere's pole
        // The sum of the three normals stands for their average, since only the sign matters. On a
        // curved surface they differ from corner to corner.
        if (glm::dot(face, a.normal + b.normal + c.normal) <= 0.0f)
            ++inward;
    }
    EXPECT_EQ(inward, 0) << name << ": triangles wound against their normals";
    for (const eng::Vertex& v : m.vertices)
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << name;
}

TEST(MeshLibrary, EveryNamedMeshIsWellFormed) {
    for (const char* name :
         {"cube", "sphere", "quad", "cylinder", "torus", "road", "capsule", "cone", "ringPart",
          "ringPart(90,0.5,2,1)", "ringPart(360,1,1.2,0.1)", "ringPiece(10,1,1.5,0.2)"}) {
        const auto m = MeshLibrary::make(name);
        ASSERT_TRUE(m.has_value()) << name;
        expectWellFormed(*m, name);
    }
}

TEST(MeshLibrary, UnitPrimitivesHaveTheirUsualSizes) {
    struct Case {
        const char* name;
        Vec3 min;
        Vec3 max;
    };
    // The cylinder is two units tall. The road is not centred: its top lies at y = 0 and it runs
    // from z = 0 to z = 1.
    for (const Case& c :
         {Case{"cube", Vec3(-0.5f), Vec3(0.5f)}, Case{"sphere", Vec3(-0.5f), Vec3(0.5f)},
          Case{"cylinder", {-0.5f, -1.0f, -0.5f}, {0.5f, 1.0f, 0.5f}},
          Case{"road", {-0.5f, -0.1f, 0.0f}, {0.5f, 0.0f, 1.0f}}}) {
        const MeshData m = *MeshLibrary::make(c.name);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m.boundsMin()[k], c.min[k], 1e-4f) << c.name << " axis " << k;
            EXPECT_NEAR(m.boundsMax()[k], c.max[k], 1e-4f) << c.name << " axis " << k;
        }
    }
}

TEST(RingPart, SpansItsAngleAroundTheBottomWithinItsRadii) {
    eng::RingPartShape shape;
    shape.spanDegrees = 40.0f;
    shape.innerRadius = 1.5f;
    shape.outerRadius = 2.0f;
    shape.thickness = 0.4f;
    shape.segments = 8;
    const MeshData m = eng::meshes::ringPart(shape);
    // Front and back faces, two curved walls (two vertices per arc step each), two end caps.
    EXPECT_EQ(m.vertices.size(), 4u * 2u * 9u + 2u * 4u);
    // Each arc step of a strip is a quad of six indices, so 4 * 8 * 6 + 2 * 6 = 204. Eight steps
    // have nine edges, which gives 72 + 8 = 80 vertices.
    EXPECT_EQ(m.indices.size(), 4u * 8u * 6u + 2u * 6u);

    float minAngle = 1e9f;
    float maxAngle = -1e9f;
    for (const eng::Vertex& v : m.vertices) {
        const float r = std::hypot(v.position.x, v.position.y);
        EXPECT_GE(r, 1.5f - 1e-4f);
        EXPECT_LE(r, 2.0f + 1e-4f);
        // The ring lies in the xy plane, with its thickness of 0.4 split evenly about z = 0.
        EXPECT_LE(std::abs(v.position.z), 0.2f + 1e-5f);
        const float angle = glm::degrees(std::atan2(v.position.y, v.position.x));
        minAngle = std::min(minAngle, angle);
        maxAngle = std::max(maxAngle, angle);
    }
    // The bottom is at -90 degrees and half the span goes to each side: -90 - 20 = -110 and -90 +
    // 20 = -70. That stays clear of the jump atan2 makes at 180.
    EXPECT_NEAR(minAngle, -110.0f, 1e-3f);
    EXPECT_NEAR(maxAngle, -70.0f, 1e-3f);
}

TEST(RingPart, APieceIsThePartCentredOnItself) {
    const std::string name = eng::mesh_names::ringPiece(20.0f, 1.0f, 1.6f, 0.3f);
    EXPECT_EQ(name, "ringPiece(20,1,1.6,0.3)");
    const MeshData part = *MeshLibrary::make("ringPart(20,1,1.6,0.3)");
    const MeshData piece = *MeshLibrary::make(name);
    ASSERT_EQ(part.vertices.size(), piece.vertices.size());
    const Vec3 mid = (piece.boundsMin() + piece.boundsMax()) * 0.5f;
    // A piece has its bounding box centred on the origin, while its size, compared below, stays
    // that of the part.
    EXPECT_NEAR(glm::length(mid), 0.0f, 1e-5f);
    const Vec3 size = part.boundsMax() - part.boundsMin();
    const Vec3 pieceSize = piece.boundsMax() - piece.boundsMin();
    EXPECT_NEAR(glm::length(size - pieceSize), 0.0f, 1e-5f);
}

TEST(RingPart, ArcStepsFollowTheSpan) {
    eng::RingPartShape shape;
    shape.spanDegrees = 30.0f;
    // Without a segment count of its own, the shape takes its steps from the span: 30 degrees give
    // 10, and even 1 degree gives 2.
    EXPECT_EQ(shape.arcSteps(), 10);
    shape.spanDegrees = 1.0f;
    EXPECT_EQ(shape.arcSteps(), 2);
    shape.segments = 5;
    // A segment count that is set wins over the span, which is still 1 degree here.
    EXPECT_EQ(shape.arcSteps(), 5);
}

TEST(RingPart, NamesCarryTheirShapeAndBadOnesAreRefused) {
    const std::string name = MeshLibrary::ringPartName(30.0f, 1.6f, 2.2f, 0.4f);
    const auto shape = MeshLibrary::parseRingPart(name);
    ASSERT_TRUE(shape.has_value()) << name;
    EXPECT_FLOAT_EQ(shape->spanDegrees, 30.0f);
    EXPECT_FLOAT_EQ(shape->innerRadius, 1.6f);
    EXPECT_FLOAT_EQ(shape->outerRadius, 2.2f);
    EXPECT_FLOAT_EQ(shape->thickness, 0.4f);
    EXPECT_TRUE(MeshLibrary::parseRingPart("ringPart( 30, 1, 2, 0.5)").has_value());

    // In order: no numbers, too few, too many, inner radius beyond outer, no span, more than a
    // full turn, no thickness, a letter, NaN, no closing bracket, a longer word with the same
    // start, and numbers for a mesh that takes none. NaN compares false with everything, so a
    // range check has to be written to catch it.
    for (const char* bad : {"ringPart()", "ringPart(30,1,2)", "ringPart(30,1,2,0.5,9)",
                            "ringPart(30,2,1,0.5)", "ringPart(0,1,2,0.5)", "ringPart(400,1,2,0.5)",
                            "ringPart(30,1,2,0)", "ringPart(30,1,2,x)", "ringPart(nan,1,2,1)",
                            "ringPart(30,1,2,0.5", "ringPartial", "cube(1)"}) {
        EXPECT_FALSE(MeshLibrary::make(bad).has_value()) << bad;
    }
    EXPECT_FALSE(MeshLibrary::make("").has_value());
    EXPECT_FALSE(MeshLibrary::make("teapot").has_value());
}

}  // namespace
