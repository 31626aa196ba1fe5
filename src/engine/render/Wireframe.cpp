/*
 * Turns a triangle index list into a line index list in a single pass, keeping edges in the order
 * they are first met.
 */
#include "engine/render/Wireframe.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

namespace eng::wireframe {

std::vector<std::uint32_t> edgeIndices(const std::vector<std::uint32_t>& triangles,
                                       std::uint32_t vertexCount) {
    std::vector<std::uint32_t> lines;
    std::unordered_set<std::uint64_t> seen;
    seen.reserve(triangles.size());
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const std::uint32_t v[3] = {triangles[t], triangles[t + 1], triangles[t + 2]};
        // One index out of range drops the whole triangle, its valid edges included.
        if (v[0] >= vertexCount || v[1] >= vertexCount || v[2] >= vertexCount)
            continue;
        for (int k = 0; k < 3; ++k) {
            std::uint32_t a = v[k];
            std::uint32_t b = v[(k + 1) % 3];
            if (a == b)
                continue;  // a degenerate triangle's collapsed side
            if (a > b)
                std::swap(a, b);
            // The smaller index fills the high 32 bits, so sides 2-5 and 5-2 share one key and the
            // second insert fails.
            if (seen.insert(static_cast<std::uint64_t>(a) << 32 | b).second) {
                lines.push_back(a);
                lines.push_back(b);
            }
        }
    }
    return lines;
}

}  // namespace eng::wireframe
