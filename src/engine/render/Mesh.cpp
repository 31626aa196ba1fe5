/*
 * Builds the engine's primitive meshes in code and finds them by name. MeshLibrary::make compares
 * the name with the fixed ones and with the ring kinds, whose numbers parseFloats reads and whose
 * ranges are checked before a builder runs. Each builder fills a new MeshData and returns it by
 * value; box faces, the quad and a ring's end caps go through addQuad, while the other surfaces
 * index their own rows or fans of vertices. ringPiece and ringSector take the result of ringPart
 * and shift or turn it. Nothing is kept between calls.
 */
#include "engine/render/Mesh.h"

#include "engine/render/MeshNames.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <glm/gtc/constants.hpp>

namespace eng {

namespace {

// Appends four vertices and the triangles a-b-c and a-c-d, so the corners must run
// counter-clockwise as seen from the side n points to. uvA belongs to a and uvC to the opposite
// corner c; b and d mix the two: with (0,0) and (1,1), b gets (1,0) and d gets (0,1).
void addQuad(MeshData& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& n,
             const Vec2& uvA, const Vec2& uvC) {
    // Taken before the pushes, so the indices stay right when m already holds faces: the second
    // face of a box starts at 4 and adds 4, 5, 6, 4, 6, 7.
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({a, n, uvA});
    m.vertices.push_back({b, n, {uvC.x, uvA.y}});
    m.vertices.push_back({c, n, uvC});
    m.vertices.push_back({d, n, {uvA.x, uvC.y}});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A box face by its outward normal: corners counter-clockwise seen from outside.
void boxFace(MeshData& m, const Vec3& center, const Vec3& half, const Vec3& n) {
    // up must not be parallel to n, or the cross product would be zero and the face would collapse
    // to a point; faces that look along y therefore use z.
    const Vec3 up = std::abs(n.y) > 0.5f ? Vec3(0.0f, 0.0f, 1.0f) : Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 u = glm::cross(up, n);
    const Vec3 v = glm::cross(n, u);  // (u, v, n) is right-handed
    // n, u and v each lie along one axis, so the absolute dot product picks the half size on that
    // axis whatever the sign.
    const Vec3 c = center + n * glm::abs(glm::dot(n, half));
    const Vec3 hu = u * glm::abs(glm::dot(u, half));
    const Vec3 hv = v * glm::abs(glm::dot(v, half));
    addQuad(m, c - hu - hv, c + hu - hv, c + hu + hv, c - hu + hv, n, {0.0f, 0.0f}, {1.0f, 1.0f});
}

// Gives 24 vertices and 36 indices: the faces share no corners, because a corner needs a different
// normal on each of its three faces.
void box(MeshData& m, const Vec3& center, const Vec3& half) {
    for (const Vec3& n : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, -1, 0},
                          Vec3{0, 0, 1}, Vec3{0, 0, -1}})
        boxFace(m, center, half, n);
}

// Reads exactly `count` finite numbers parted by commas. With a count of 4, "1,2,3" fails at the
// missing comma and "1,2,3,4,5" at the final check for the end of the text. On failure `out` may
// already hold the first values, so the result must be tested before they are used.
bool parseFloats(const std::string& text, float* out, int count) {
    const char* p = text.c_str();
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        out[i] = std::strtof(p, &end);
        // end == p means that strtof found no number, as in an empty field. strtof also accepts
        // "inf" and "nan", which the second test turns away.
        if (end == p || !std::isfinite(out[i]))
            return false;
        p = end;
        // Only spaces after a number need skipping here; strtof itself passes over those in front
        // of one.
        while (*p == ' ')
            ++p;
        if (i + 1 < count) {
            if (*p != ',')
                return false;
            ++p;
        }
    }
    return *p == '\0';
}

}  // namespace

// Starts from the first vertex and not from zero, or a mesh lying wholly on one side of the origin
// would get bounds stretched to reach it. An empty mesh gives zero.
Vec3 MeshData::boundsMin() const {
    Vec3 r(0.0f);
    for (std::size_t i = 0; i < vertices.size(); ++i)
        r = i == 0 ? vertices[i].position : glm::min(r, vertices[i].position);
    return r;
}

Vec3 MeshData::boundsMax() const {
    Vec3 r(0.0f);
    for (std::size_t i = 0; i < vertices.size(); ++i)
        r = i == 0 ? vertices[i].position : glm::max(r, vertices[i].position);
    return r;
}

// A positive `segments` is taken as it is. Otherwise the count is rounded up so that no step spans
// more than 3 degrees: 30 degrees give 10 steps, 8 degrees give 3.
int RingPartShape::arcSteps() const {
    if (segments > 0)
        return segments;
    return std::max(2, static_cast<int>(std::ceil(std::abs(spanDegrees) / 3.0f)));
}

namespace meshes {

MeshData cube() {
    MeshData m;
    box(m, Vec3(0.0f), Vec3(0.5f));
    return m;
}

// Lays out rings + 1 rows from the top pole to the bottom one, each of segments + 1 vertices. The
// last vertex of a row repeats the place of the first with u = 1 instead of 0, so the texture does
// not run backwards across the seam. The defaults give 17 x 33 = 561 vertices.
MeshData sphere(int rings, int segments) {
    MeshData m;
    rings = std::max(rings, 3);
    segments = std::max(segments, 3);
    for (int r = 0; r <= rings; ++r) {
        const float v = static_cast<float>(r) / static_cast<float>(rings);
        const float theta = v * glm::pi<float>();
        for (int s = 0; s <= segments; ++s) {
            const float u = static_cast<float>(s) / static_cast<float>(segments);
            const float phi = u * glm::two_pi<float>();
            const Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta),
                         std::sin(theta) * std::sin(phi)};
            m.vertices.push_back({n * 0.5f, n, {u, 1.0f - v}});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // a + 1 is the neighbour in the same row and b the vertex one row below: with 33 to a
            // row, r = 1 and s = 2 give a = 35 and b = 68.
            const std::uint32_t a = r * row + s;
            const std::uint32_t b = a + row;
            // The rows at the poles are fans: one of each pair of triangles would be flat.
            if (r != 0)
                m.indices.insert(m.indices.end(), {a, a + 1, b});
            if (r + 1 != static_cast<std::uint32_t>(rings))
                m.indices.insert(m.indices.end(), {a + 1, b + 1, b});
        }
    }
    return m;
}

// The corners start at +x and run towards -x, which is counter-clockwise when seen from -z, the
// side the normal faces.
MeshData quad() {
    MeshData m;
    addQuad(m, {0.5f, -0.5f, 0.0f}, {-0.5f, -0.5f, 0.0f}, {-0.5f, 0.5f, 0.0f}, {0.5f, 0.5f, 0.0f},
            {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f});
    // Seen from a camera looking along +z, +x is on the right: u grows with x.
    for (Vertex& v : m.vertices)
        v.uv.x = v.position.x + 0.5f;
    return m;
}

// Wall and caps keep separate vertices, since the rim needs a sideways normal for the one and an
// upright normal for the other. z uses -sin so that the angle grows counter-clockwise seen from
// above; the winding of wall and caps rests on that.
MeshData cylinder(int segments) {
    MeshData m;
    segments = std::max(segments, 3);
    // Half the height: the wall runs from y = -1 to 1.
    const float h = 1.0f;
    for (int s = 0; s <= segments; ++s) {
        const float u = static_cast<float>(s) / static_cast<float>(segments);
        const float a = u * glm::two_pi<float>();
        const Vec3 n{std::cos(a), 0.0f, -std::sin(a)};
        m.vertices.push_back({n * 0.5f + Vec3(0.0f, -h, 0.0f), n, {u, 0.0f}});
        m.vertices.push_back({n * 0.5f + Vec3(0.0f, h, 0.0f), n, {u, 1.0f}});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        // Each angle adds a bottom vertex and then a top one, so column s starts at index 2s.
        const std::uint32_t a = s * 2;
        m.indices.insert(m.indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
    }
    for (const float side : {1.0f, -1.0f}) {
        // The rim follows its centre directly, so rim point s is center + 1 + s. It has segments +
        // 1 points, which keeps center + 2 + s in range for the last triangle.
        const auto center = static_cast<std::uint32_t>(m.vertices.size());
        const Vec3 n{0.0f, side, 0.0f};
        m.vertices.push_back({{0.0f, side * h, 0.0f}, n, {0.5f, 0.5f}});
        for (int s = 0; s <= segments; ++s) {
            const float a =
                static_cast<float>(s) / static_cast<float>(segments) * glm::two_pi<float>();
            const Vec3 p{std::cos(a) * 0.5f, side * h, -std::sin(a) * 0.5f};
            m.vertices.push_back({p, n, {p.x + 0.5f, p.z + 0.5f}});
        }
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            // Seen from below the same rim runs clockwise, so the lower cap swaps two corners to
            // face outwards.
            if (side > 0)
                m.indices.insert(m.indices.end(), {center, center + 1 + s, center + 2 + s});
            else
                m.indices.insert(m.indices.end(), {center, center + 2 + s, center + 1 + s});
        }
    }
    return m;
}

// Sweeps a circle of radius `tube` about the z axis; the defaults reach from 0.9 to 1.1 away from
// it. Both directions repeat their first vertices at the end, to carry u = 1 and v = 1.
MeshData torus(float radius, float tube, int segments, int sides) {
    MeshData m;
    for (int i = 0; i <= segments; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(segments);
        const float a = u * glm::two_pi<float>();
        const Vec3 dir{std::cos(a), std::sin(a), 0.0f};
        for (int j = 0; j <= sides; ++j) {
            const float v = static_cast<float>(j) / static_cast<float>(sides);
            const float b = v * glm::two_pi<float>();
            // dir and z are perpendicular unit vectors, so n has length 1 without normalising and
            // can also serve as the offset from the tube's centre.
            const Vec3 n = dir * std::cos(b) + Vec3(0.0f, 0.0f, std::sin(b));
            m.vertices.push_back({dir * radius + n * tube, n, {u, v}});
        }
    }
    const auto row = static_cast<std::uint32_t>(sides + 1);
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(sides); ++j) {
            const std::uint32_t a = i * row + j;
            const std::uint32_t b = a + row;
            m.indices.insert(m.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    }
    return m;
}

MeshData capsule(int rings, int segments) {
    MeshData m;
    // Rounded down to an even count of at least 4, so that row rings / 2 falls right on the
    // equator: 7 becomes 6. Off the equator, the hemispheres would not meet the straight middle at
    // full width.
    rings = std::max(rings / 2 * 2, 4);
    segments = std::max(segments, 3);
    // Rows from the top pole to the bottom one; the equator appears twice, once on each
    // hemisphere, and the band between the two is the straight middle.
    struct Row {
        float theta;
        // Shift along y that parts the hemispheres: the top pole lands at 0.5 + 0.5 = 1, for a
        // height of 2.
        float offset;
    };
    std::vector<Row> rows;
    for (int r = 0; r <= rings / 2; ++r)
        rows.push_back(
            {static_cast<float>(r) / static_cast<float>(rings) * glm::pi<float>(), 0.5f});
    for (int r = rings / 2; r <= rings; ++r)
        rows.push_back(
            {static_cast<float>(r) / static_cast<float>(rings) * glm::pi<float>(), -0.5f});
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Counts rows, not distance: 16 rings make 18 rows and 17 bands, and the tall straight
        // band gets the same 1/17 of uv.y as the others.
        const float v = static_cast<float>(r) / static_cast<float>(rows.size() - 1);
        for (int sgm = 0; sgm <= segments; ++sgm) {
            const float u = static_cast<float>(sgm) / static_cast<float>(segments);
            const float phi = u * glm::two_pi<float>();
            const Vec3 n{std::sin(rows[r].theta) * std::cos(phi), std::cos(rows[r].theta),
                         std::sin(rows[r].theta) * std::sin(phi)};
            m.vertices.push_back({n * 0.5f + Vec3(0.0f, rows[r].offset, 0.0f), n, {u, 1.0f - v}});
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    const auto last = static_cast<std::uint32_t>(rows.size() - 1);
    for (std::uint32_t r = 0; r < last; ++r) {
        for (std::uint32_t sgm = 0; sgm < static_cast<std::uint32_t>(segments); ++sgm) {
            const std::uint32_t a = r * row + sgm;
            const std::uint32_t b = a + row;
            if (r != 0)
                m.indices.insert(m.indices.end(), {a, a + 1, b});
            if (r + 1 != last)
                m.indices.insert(m.indices.end(), {a + 1, b + 1, b});
        }
    }
    return m;
}

// Each side triangle has three vertices of its own, because the tip is one point that needs a
// different normal in each segment; it takes that of the segment's middle angle. Base corners use
// their own angle, so neighbouring triangles agree there and the side shades smoothly.
MeshData cone(int segments) {
    MeshData m;
    segments = std::max(segments, 3);
    // Slant normals: the side rises 1 over a radius of 0.5.
    const float ny = 0.5f / std::sqrt(1.25f);
    // The outward share is twice the upward one, about 0.894 to 0.447, and together they have
    // length 1.
    const float nr = 1.0f / std::sqrt(1.25f);
    for (int sgm = 0; sgm < segments; ++sgm) {
        const float a0 =
            static_cast<float>(sgm) / static_cast<float>(segments) * glm::two_pi<float>();
        const float a1 =
            static_cast<float>(sgm + 1) / static_cast<float>(segments) * glm::two_pi<float>();
        const float am = (a0 + a1) * 0.5f;
        const Vec3 d0{std::cos(a0), 0.0f, -std::sin(a0)};
        const Vec3 d1{std::cos(a1), 0.0f, -std::sin(a1)};
        const Vec3 dm{std::cos(am), 0.0f, -std::sin(am)};
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.push_back(
            {d0 * 0.5f + Vec3(0.0f, -0.5f, 0.0f), d0 * nr + Vec3(0, ny, 0), {0, 0}});
        m.vertices.push_back(
            {d1 * 0.5f + Vec3(0.0f, -0.5f, 0.0f), d1 * nr + Vec3(0, ny, 0), {1, 0}});
        m.vertices.push_back({{0.0f, 0.5f, 0.0f}, dm * nr + Vec3(0, ny, 0), {0.5f, 1.0f}});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    }
    const auto center = static_cast<std::uint32_t>(m.vertices.size());
    const Vec3 down{0.0f, -1.0f, 0.0f};
    m.vertices.push_back({{0.0f, -0.5f, 0.0f}, down, {0.5f, 0.5f}});
    for (int sgm = 0; sgm <= segments; ++sgm) {
        const float a =
            static_cast<float>(sgm) / static_cast<float>(segments) * glm::two_pi<float>();
        const Vec3 p{std::cos(a) * 0.5f, -0.5f, -std::sin(a) * 0.5f};
        m.vertices.push_back({p, down, {p.x + 0.5f, p.z + 0.5f}});
    }
    // The rim runs counter-clockwise seen from above and this face looks down, hence center + 2
    // before center + 1.
    for (std::uint32_t sgm = 0; sgm < static_cast<std::uint32_t>(segments); ++sgm)
        m.indices.insert(m.indices.end(), {center, center + 2 + sgm, center + 1 + sgm});
    return m;
}

MeshData ringPiece(const RingPartShape& shape) {
    MeshData m = ringPart(shape);
    // The middle of the bounding box, taken before any vertex moves. For 8 degrees between radii
    // 0.85 and 1.15 it lies near y = -1, so the segment rises by about 1.
    const Vec3 middle = (m.boundsMin() + m.boundsMax()) * 0.5f;
    for (Vertex& v : m.vertices)
        v.position -= middle;
    return m;
}

MeshData ringSector(const RingPartShape& shape, float radius) {
    MeshData m = ringPart(shape);
    // Half a turn about z puts the segment on top without changing its winding.
    for (Vertex& v : m.vertices) {
        // With a radius of 2 the point (0, -2.2, 0) becomes (0, 0.2, 0). The normal below turns as
        // well but is not shifted, being a direction.
        v.position = {-v.position.x, -v.position.y - radius, v.position.z};
        v.normal = {-v.normal.x, -v.normal.y, v.normal.z};
    }
    return m;
}

MeshData road() {
    MeshData m;
    box(m, {0.0f, -0.05f, 0.5f}, {0.5f, 0.05f, 0.5f});
    return m;
}

// Makes six surfaces: two flat faces, two curved walls and two end caps. They share no vertices,
// so the edges between them stay sharp.
MeshData ringPart(const RingPartShape& shape) {
    MeshData m;
    const int steps = shape.arcSteps();
    const float span = glm::radians(shape.spanDegrees);
    // Centres the arc on -y: a span of 30 degrees runs from -105 to -75.
    const float start = -glm::half_pi<float>() - span * 0.5f;
    const float rIn = shape.innerRadius;
    const float rOut = shape.outerRadius;
    const float hz = shape.thickness * 0.5f;
    auto dirAt = [&](int i) {
        const float a = start + span * static_cast<float>(i) / static_cast<float>(steps);
        return Vec3{std::cos(a), std::sin(a), 0.0f};
    };
    auto uAt = [&](int i) { return static_cast<float>(i) / static_cast<float>(steps); };
    // Lays a band of quads along the arc. corner(i, k) gives the two edge vertices at step i, and
    // normalAt fills in the normal that corner leaves empty. Unflipped triangles face along the
    // cross product of the direction of growing angle and the direction from k = 0 to k = 1; flip
    // turns them round.
    auto strip = [&](auto&& corner, auto&& normalAt, bool flip) {
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        for (int i = 0; i <= steps; ++i) {
            Vertex a = corner(i, 0);
            Vertex b = corner(i, 1);
            a.normal = normalAt(i);
            b.normal = normalAt(i);
            m.vertices.push_back(a);
            m.vertices.push_back(b);
        }
        for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(steps); ++i) {
            const std::uint32_t a = base + i * 2;
            if (flip)
                m.indices.insert(m.indices.end(), {a, a + 3, a + 2, a, a + 1, a + 3});
            else
                m.indices.insert(m.indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
        }
    };
    // Faces at -z (towards the player) and +z: uv.x along the arc, uv.y from inner to outer.
    for (const float side : {-1.0f, 1.0f}) {
        strip(
            [&](int i, int k) {
                const float r = k == 0 ? rIn : rOut;
                return Vertex{dirAt(i) * r + Vec3(0.0f, 0.0f, side * hz), {}, {uAt(i), float(k)}};
            },
            [&](int) { return Vec3(0.0f, 0.0f, side); }, side > 0.0f);
    }
    // Outer and inner curved walls: uv.y across the thickness.
    for (const float which : {1.0f, -1.0f}) {
        // Both walls use the same corner order; the inner one faces the axis, so its normal is
        // negated and its winding flipped.
        const float r = which > 0 ? rOut : rIn;
        strip(
            [&](int i, int k) {
                return Vertex{dirAt(i) * r + Vec3(0.0f, 0.0f, k == 0 ? -hz : hz),
                              {},
                              {uAt(i), which > 0 ? 1.0f : 0.0f}};
            },
            [&](int i) { return dirAt(i) * which; }, which < 0.0f);
    }
    // End caps.
    for (const int end : {0, steps}) {
        const Vec3 d = dirAt(end);
        const Vec3 tangent{-d.y, d.x, 0.0f};  // direction of growing angle
        // Caps face away from the segment: against the growing angle at its start, along it at its
        // end.
        const Vec3 n = end == 0 ? -tangent : tangent;
        const Vec3 a = d * rIn + Vec3(0.0f, 0.0f, -hz);
        const Vec3 b = d * rOut + Vec3(0.0f, 0.0f, -hz);
        const Vec3 c = d * rOut + Vec3(0.0f, 0.0f, hz);
        const Vec3 e = d * rIn + Vec3(0.0f, 0.0f, hz);
        const float u = uAt(end);
        // The same corner order turns opposite ways at the two ends; the sign against n tells
        // which order is counter-clockwise from outside.
        if (glm::dot(glm::cross(b - a, c - a), n) > 0.0f)
            addQuad(m, a, b, c, e, n, {u, 0.0f}, {u, 1.0f});
        else
            addQuad(m, a, e, c, b, n, {u, 0.0f}, {u, 1.0f});
    }
    return m;
}

}  // namespace meshes

std::optional<RingPartShape> MeshLibrary::parseRingPart(const std::string& name) {
    return parseRingShape(name, "ringPart");
}

// The bare kind gives the default shape. Otherwise the text between the brackets is cut out and
// parsed: in "ringPart(30,1.6,2.2,0.4)" it starts at 9 and is 14 characters long. `segments` stays
// 0, so arcSteps works from the span.
std::optional<RingPartShape> MeshLibrary::parseRingShape(const std::string& name,
                                                         const std::string& kind) {
    if (name == kind)
        return RingPartShape{};
    // The length test must come first: it makes name[kind.size()] a valid character and keeps the
    // two brackets from being the same one.
    if (name.size() < kind.size() + 2 || name.compare(0, kind.size(), kind) != 0 ||
        name[kind.size()] != '(' || name.back() != ')')
        return std::nullopt;
    float v[4];
    if (!parseFloats(name.substr(kind.size() + 1, name.size() - kind.size() - 2), v, 4))
        return std::nullopt;
    RingPartShape s;
    s.spanDegrees = v[0];
    s.innerRadius = v[1];
    s.outerRadius = v[2];
    s.thickness = v[3];
    // An inner radius of 0 passes and gives a solid wedge; a span of 360 is the largest allowed.
    if (!(s.spanDegrees > 0.0f && s.spanDegrees <= 360.0f) || s.innerRadius < 0.0f ||
        !(s.outerRadius > s.innerRadius) || !(s.thickness > 0.0f))
        return std::nullopt;
    return s;
}

// Shares its format with mesh_names, so parseRingPart can read the name back. %g keeps six
// significant digits: 1.2345678 is written as 1.23457.
std::string MeshLibrary::ringPartName(float spanDegrees, float innerRadius, float outerRadius,
                                      float thickness) {
    return mesh_names::ringPart(spanDegrees, innerRadius, outerRadius, thickness);
}

std::optional<MeshData> MeshLibrary::make(const std::string& name) {
    if (name == "cube")
        return meshes::cube();
    if (name == "sphere")
        return meshes::sphere();
    if (name == "quad")
        return meshes::quad();
    if (name == "cylinder")
        return meshes::cylinder();
    if (name == "torus")
        return meshes::torus();
    if (name == "road")
        return meshes::road();
    if (name == "capsule")
        return meshes::capsule();
    if (name == "cone")
        return meshes::cone();
    // A ring name with bad numbers gives no shape here, matches none of the later tests and so
    // ends as nullopt.
    if (auto shape = parseRingPart(name))
        return meshes::ringPart(*shape);
    if (auto shape = parseRingShape(name, "ringPiece"))
        return meshes::ringPiece(*shape);
    if (name == mesh_names::kGlassShard)
        return meshes::ringPiece(
            {mesh_names::kGlassShardSpanDegrees, mesh_names::kGlassShardInnerRadius,
             mesh_names::kGlassShardOuterRadius, mesh_names::kGlassShardThickness});
    if (name.rfind("ringSector(", 0) == 0 && name.back() == ')') {
        float v[5];
        // "ringSector(" is 11 characters long, and the 12 also drops the closing bracket. Unlike
        // the two kinds above, this one has no bare form with default values.
        if (!parseFloats(name.substr(11, name.size() - 12), v, 5))
            return std::nullopt;
        const RingPartShape s{v[0], v[1], v[2], v[3]};
        if (!(s.spanDegrees > 0.0f && s.spanDegrees <= 360.0f) || s.innerRadius < 0.0f ||
            !(s.outerRadius > s.innerRadius) || !(s.thickness > 0.0f))
            return std::nullopt;
        return meshes::ringSector(s, v[4]);
    }
    return std::nullopt;
}

}  // namespace eng
