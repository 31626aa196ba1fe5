#pragma once

#include <cstdint>
#include <vector>

namespace eng::wireframe {

// Pairs of vertex indices, one per distinct edge of the triangles (each edge once, whichever
// way round its triangles wind), for drawing a mesh as GL_LINES. A trailing partial triangle
// and indices out of `vertexCount` are left out.
std::vector<std::uint32_t> edgeIndices(const std::vector<std::uint32_t>& triangles,
                                       std::uint32_t vertexCount);

}  // namespace eng::wireframe
