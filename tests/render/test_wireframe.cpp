/*
 * Checks how a triangle index list becomes a list of line index pairs: a side shared by two
 * triangles is listed once, and input that forms no proper triangle or side adds nothing. Results
 * are compared as sets of undirected edges, which forget order and repeats, so two of the tests
 * also check the length of the raw list.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "engine/render/Mesh.h"
#include "engine/render/Wireframe.h"

namespace {

std::set<std::pair<std::uint32_t, std::uint32_t>> edgeSet(const std::vector<std::uint32_t>& l) {
    std::set<std::pair<std::uint32_t, std::uint32_t>> s;
    // The smaller index goes first, so 2-0 and 0-2 count as one edge.
    for (std::size_t i = 0; i + 1 < l.size(); i += 2)
        s.insert({std::min(l[i], l[i + 1]), std::max(l[i], l[i + 1])});
    return s;
}

TEST(Wireframe, AQuadOfTwoTrianglesHasFiveEdgesEachOnce) {
    // 0-1-2 and 0-2-3 share the diagonal 0-2, wound the other way round in the second.
    const std::vector<std::uint32_t> lines = eng::wireframe::edgeIndices({0, 1, 2, 2, 3, 0}, 4);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(edgeSet(lines).size(), 5u);
    EXPECT_TRUE(edgeSet(lines).count({0, 2}));
}

TEST(Wireframe, BadTrianglesAreLeftOut) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> triangles;
        std::size_t edges;
    };
    // With 3 vertices, index 9 rejects its whole triangle: keeping 1-9 and 9-0 would give 5 edges.
    // In 0, 0, 1 the side 0-0 goes and the other two are the same edge.
    for (const Case& c : {Case{"a trailing partial triangle", {0, 1, 2, 0, 1}, 3},
                          Case{"an index past the vertices", {0, 1, 9, 0, 1, 2}, 3},
                          Case{"a collapsed side", {0, 0, 1}, 1}, Case{"nothing", {}, 0}}) {
        EXPECT_EQ(edgeSet(eng::wireframe::edgeIndices(c.triangles, 3)).size(), c.edges) << c.what;
    }
}

TEST(Wireframe, EveryEdgeOfAMeshIsATriangleSide) {
    const eng::MeshData cube = eng::meshes::cube();
    const auto lines =
        eng::wireframe::edgeIndices(cube.indices, static_cast<std::uint32_t>(cube.vertices.size()));
    std::set<std::pair<std::uint32_t, std::uint32_t>> sides;
    for (std::size_t t = 0; t + 2 < cube.indices.size(); t += 3) {
        for (int k = 0; k < 3; ++k) {
            const std::uint32_t a = cube.indices[t + static_cast<std::size_t>(k)];
            const std::uint32_t b = cube.indices[t + static_cast<std::size_t>((k + 1) % 3)];
            sides.insert({std::min(a, b), std::max(a, b)});
        }
    }
    EXPECT_EQ(edgeSet(lines), sides);
    EXPECT_EQ(lines.size(), sides.size() * 2) << "an edge is listed twice";
}

}  // namespace
