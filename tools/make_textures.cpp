// Paints the game's pictures (map and bonus pictures, shop portraits and swatches, UI icons)
// from simple shapes and writes them as PNG under the given folder (content/textures).
// Usage: make_textures OUT_DIR
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Png.h"

namespace {

// A colour with straight alpha: r, g and b are not multiplied by a, so a half-clear red still has
// r = 1. Channels normally run 0..1, but nothing clamps them until Canvas::save, and the
// compositing in Canvas::over depends on the straight form.
struct Rgba {
    float r, g, b, a;
};

// Takes 0xRRGGBB, with the alpha given apart because the number has no room for it here. For
// example 0xff5d7a gives r = 255/255 = 1, g = 93/255 = 0.365 and b = 122/255 = 0.478.
Rgba hex(unsigned v, float a = 1.0f) {
    return {static_cast<float>((v >> 16) & 255) / 255.0f,
            static_cast<float>((v >> 8) & 255) / 255.0f, static_cast<float>(v & 255) / 255.0f, a};
}

// Blends the four channels separately, alpha included. t is not clamped, so a caller that cannot
// promise 0..1 has to clamp first, as the paints below do.
Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// The weights add up to 1, so white stays white and a neutral grey keeps its level. Alpha passes
// through, which keeps the see-through layers of the grey pictures as see-through as in the
// coloured ones.
Rgba grey(Rgba c) {
    const float l = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    return {l, l, l, c.a};
}

struct V2 {
    float x, y;
};

// Shapes are signed distances in picture units: x right, y up, the picture spans -1..1.
using Sdf = std::function<float(V2)>;
using Paint = std::function<Rgba(V2)>;

// Negative inside, zero on the outline, positive outside: the sign rule that the other shapes
// follow and that fill and shadow depend on. The lambda copies its arguments, so the shape can
// outlive the call that made it.
Sdf circle(V2 c, float r) {
    return [=](V2 p) { return std::hypot(p.x - c.x, p.y - c.y) - r; };
}

// `half` is the full half-size with the rounded corners included: the radius first shrinks the box
// and is then taken off the distance, which grows it back. With half {0.58, 0.48} and radius 0.08,
// the point 0.58 right of the centre gives qx = 0.08 and qy = -0.40, so 0.08 + 0 - 0.08 = 0,
// exactly on the edge. The radius should not exceed the smaller half.
Sdf box(V2 c, V2 half, float radius = 0.0f) {
    return [=](V2 p) {
        const float qx = std::abs(p.x - c.x) - half.x + radius;
        const float qy = std::abs(p.y - c.y) - half.y + radius;
        return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) +
               std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

// The distance is that to the nearest edge, and an even-odd count of crossings decides the sign,
// so the points may run in either direction. The last point joins back to the first. Neighbouring
// points must differ, since an edge of zero length would divide by zero. An empty list gives 1e9,
// far outside, and paints nothing.
Sdf polygon(std::vector<V2> pts) {
    return [pts](V2 p) {
        float d = 1e9f;
        bool inside = false;
        for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const V2 a = pts[j], b = pts[i];
            const float ex = b.x - a.x, ey = b.y - a.y;
            const float wx = p.x - a.x, wy = p.y - a.y;
            // Where the nearest spot lies along the edge, 0 at a and 1 at b. Without the clamp the
            // distance would be to the endless line through the edge, and corners would come out
            // wrong.
            const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
            d = std::min(d, std::hypot(wx - ex * t, wy - ey * t));
            // Counts the edges crossed by a ray going right from p. Comparing both ends with the
            // same strict > makes a corner shared by two edges count properly, and it skips level
            // edges, so b.y - a.y is not zero when the division is reached.
            if (((a.y > p.y) != (b.y > p.y)) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
                inside = !inside;
        }
        return inside ? -d : d;
    };
}

// Walks round the centre, taking outer and inner corners in turn, and starts straight up at 90
// degrees. Five points give ten corners 36 degrees apart: outer at 90, inner at 126, outer at 162.
// A positive turn goes anticlockwise because y points up.
Sdf star(V2 c, float outer, float inner, int points, float turnDegrees = 0.0f) {
    std::vector<V2> pts;
    for (int i = 0; i < points * 2; ++i) {
        const float a =
            (90.0f + turnDegrees + 180.0f * static_cast<float>(i) / points) * 3.14159265f / 180.0f;
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return polygon(pts);
}

// Works in a heart of unit size and multiplies the result by `size` at the end, so the distance is
// back in picture units. Without that, the soft edge made by fill would change width with the size
// of the heart.
Sdf heart(V2 c, float size) {
    return [=](V2 p) {
        // Two circles and a point below, blended into one outline.
        const float x = std::abs(p.x - c.x) / size, y = (p.y - c.y) / size;
        // abs() has folded the left half onto the right, so this one circle, at (0.42, 0.25) with
        // radius 0.5, stands for both lobes.
        const float lobe = std::hypot(x - 0.42f, y - 0.25f) - 0.5f;
        const float tip =
            polygon({{0.0f, -0.95f}, {0.86f, 0.08f}, {0.0f, 0.5f}, {-0.01f, 0.5f}})({x, y});
        return std::min(lobe, tip) * size;
    };
}

// The smaller distance wins, so a point is inside if it is inside either shape. Both shapes are
// copied into the result, which lets a caller build up a shape by assigning the union back to the
// same variable.
Sdf unite(Sdf a, Sdf b) {
    return [=](V2 p) { return std::min(a(p), b(p)); };
}
// Keeps the part of `a` that lies outside `b`: negating b swaps its inside and outside, and max()
// demands that both conditions hold. The order of the arguments matters.
Sdf cut(Sdf a, Sdf b) {
    return [=](V2 p) { return std::max(a(p), -b(p)); };
}
// `width` is half the thickness of the line, measured to both sides of the outline. A circle of
// 0.16 with width 0.06 becomes a band from 0.10 to 0.22.
Sdf ring(Sdf a, float width) {
    return [=](V2 p) { return std::abs(a(p)) - width; };
}
// Turns the shape anticlockwise about c by turning the sampled point the other way. At 90 degrees,
// a point straight above c is looked up to the right of c, so what was on the right now shows on
// top. Distances are unchanged, so edges stay equally sharp.
Sdf turned(Sdf a, V2 c, float degrees) {
    const float s = std::sin(degrees * 3.14159265f / 180.0f),
                k = std::cos(degrees * 3.14159265f / 180.0f);
    return [=](V2 p) {
        const float x = p.x - c.x, y = p.y - c.y;
        return a({c.x + x * k + y * s, c.y - x * s + y * k});
    };
}

Paint solid(Rgba c) {
    return [=](V2) { return c; };
}
// Top colour at y = top, bottom colour at y = bottom.
Paint vertical(Rgba top, Rgba bottom, float topY = 1.0f, float bottomY = -1.0f) {
    // Past either end the colour stays flat, so a range narrower than the picture puts the whole
    // gradient on the shape. The crown runs from 0.6 to -0.45 and has its halfway colour at y =
    // 0.075. The two ends must differ, or this divides by zero.
    return [=](V2 p) {
        return mix(bottom, top, std::clamp((p.y - bottomY) / (topY - bottomY), 0.0f, 1.0f));
    };
}
// Lit from the top left: lighter there, darker at the far side of the shape's centre.
Paint shaded(Rgba c, V2 centre, float radius, float amount = 0.25f) {
    return [=](V2 p) {
        // (-0.6, 0.8) is a direction of length 1 towards the light, so t is how far the point lies
        // that way in radii: 1 at the lit rim, 0 across the centre, -1 at the dark rim.
        const float t =
            std::clamp(((p.x - centre.x) * -0.6f + (p.y - centre.y) * 0.8f) / radius, -1.0f, 1.0f);
        // The white or black being mixed in carries the alpha of c, so the shading changes the
        // brightness and leaves the opacity alone. At the rim the mix reaches `amount`, by default
        // a quarter of the way.
        return t > 0 ? mix(c, hex(0xffffff, c.a), t * amount)
                     : mix(c, hex(0x000000, c.a), -t * amount);
    };
}

// A square picture built up in layers: it starts fully transparent and each fill or shadow is
// composited over what is already there, so calls go from back to front. Pixels are stored row by
// row from the top, while shapes and paints work in picture units with y up; at() converts between
// the two. Since coordinates do not depend on the size, the same drawing code works at 64 or 256
// pixels.
class Canvas {
  public:
    explicit Canvas(int size)
        : size_(size), px_(static_cast<std::size_t>(size * size), {0, 0, 0, 0}) {}

    // Tests the shape once at the centre of each pixel and turns the distance into coverage, which
    // gives smooth edges without extra samples. A larger feather spreads the edge over that many
    // pixels.
    void fill(const Sdf& shape, const Paint& paint, float feather = 1.0f) {
        const float pixel = 2.0f / static_cast<float>(size_);
        for (int row = 0; row < size_; ++row) {
            for (int col = 0; col < size_; ++col) {
                const V2 p = at(col, row);
                const float d = shape(p);
                // Half covered on the outline, full half a pixel inside, nothing half a pixel
                // outside. At 128 pixels a pixel is 2/128 = 0.0156 units, so the edge fades
                // between d = -0.0078 and d = 0.0078.
                const float cover = std::clamp(0.5f - d / (pixel * feather), 0.0f, 1.0f);
                if (cover <= 0.0f)
                    continue;
                // Coverage scales the alpha of the paint, so a translucent paint keeps its
                // translucency inside the shape and still fades at the edge.
                Rgba c = paint(p);
                c.a *= cover;
                over(px_[static_cast<std::size_t>(row * size_ + col)], c);
            }
        }
    }
    // A soft drop shadow under a shape.
    void shadow(const Sdf& shape, V2 offset, float softness, float alpha) {
        // Moving the shape by the offset means sampling it at the point minus the offset. Call
        // this before filling the shape itself, or the shadow darkens the shape.
        const Sdf moved = [=](V2 p) { return shape({p.x - offset.x, p.y - offset.y}); };
        for (int row = 0; row < size_; ++row) {
            for (int col = 0; col < size_; ++col) {
                const float d = moved(at(col, row));
                // `softness` is the full width of the fade, centred on the outline. For a coin of
                // radius 0.92 it is about 0.11, so an alpha of 0.35 falls to 0.175 on the outline
                // and to zero 0.055 outside it.
                const float a = alpha * std::clamp(0.5f - d / softness, 0.0f, 1.0f);
                if (a > 0.0f)
                    over(px_[static_cast<std::size_t>(row * size_ + col)],
                         {0.05f, 0.05f, 0.15f, a});
            }
        }
    }
    void map(const std::function<Rgba(Rgba)>& f) {
        for (Rgba& c : px_)
            c = f(c);
    }
    // Picture units of a pixel's centre: x right, y up.
    V2 at(int col, int row) const {
        // The half steps to the middle of the pixel. In a 256 pixel picture column 0 lies at x =
        // -0.996 and row 0 at y = 0.996, so the samples are symmetrical about the centre.
        return {(static_cast<float>(col) + 0.5f) / static_cast<float>(size_) * 2.0f - 1.0f,
                1.0f - (static_cast<float>(row) + 0.5f) / static_cast<float>(size_) * 2.0f};
    }
    int size() const { return size_; }
    // Bilinear sample at pixel coordinates (u across, v down).
    Rgba sample(float u, float v) const {
        // Pixel centres sit at halves, so u = 0.5 means exactly column 0. The clamp repeats the
        // border pixels for positions in the outer half pixel, and together with the min() below
        // it keeps the four reads inside the picture.
        const float x = std::clamp(u - 0.5f, 0.0f, static_cast<float>(size_ - 1));
        const float y = std::clamp(v - 0.5f, 0.0f, static_cast<float>(size_ - 1));
        const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
        const int x1 = std::min(x0 + 1, size_ - 1), y1 = std::min(y0 + 1, size_ - 1);
        const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
        // Mix in premultiplied form so transparent texels do not darken edges.
        auto pre = [](Rgba c) { return Rgba{c.r * c.a, c.g * c.a, c.b * c.a, c.a}; };
        const Rgba top = mix(pre(pixel(x0, y0)), pre(pixel(x1, y0)), fx);
        const Rgba bottom = mix(pre(pixel(x0, y1)), pre(pixel(x1, y1)), fx);
        Rgba c = mix(top, bottom, fy);
        // Back to straight alpha, as over() expects. Where nothing is covered the result stays
        // transparent black and the division by zero is avoided.
        if (c.a > 0.0f)
            c = {c.r / c.a, c.g / c.a, c.b / c.a, c.a};
        return c;
    }
    // Composites over the pixel that is there, whereas pixel() gives direct access for replacing
    // it. Neither checks its coordinates, so the caller must stay inside 0..size - 1.
    void blend(int col, int row, const Rgba& c) {
        over(px_[static_cast<std::size_t>(row * size_ + col)], c);
    }
    Rgba& pixel(int col, int row) { return px_[static_cast<std::size_t>(row * size_ + col)]; }
    const Rgba& pixel(int col, int row) const {
        return px_[static_cast<std::size_t>(row * size_ + col)];
    }

    // Writes the pixels as 8-bit RGBA, top row first, still with straight alpha. A write that
    // fails prints its message and returns false, so the caller can go on with the next picture.
    bool save(const std::filesystem::path& path) const {
        eng::png::Picture pic;
        pic.width = size_;
        pic.height = size_;
        pic.rgba.reserve(px_.size() * 4);
        for (const Rgba& c : px_) {
            // The clamp matters: a paint may give values above 1, as the shine does near its
            // centre, and these would not fit in a byte.
            for (float v : {c.r, c.g, c.b, c.a})
                pic.rgba.push_back(
                    static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)));
        }
        // Some names contain a folder, such as ui/coin, which may not exist yet. This form of the
        // call throws if the folder cannot be made, so that failure does not come back as false.
        std::filesystem::create_directories(path.parent_path());
        std::string error;
        if (!eng::png::writeFile(path.string(), pic, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return false;
        }
        return true;
    }

  private:
    // The usual "source over destination" for straight alpha: colours are weighted by their alphas
    // and divided by the combined alpha. Half-clear white over opaque black gives a = 0.5 + 1 *
    // 0.5 = 1 and r = 0.5. Over an empty pixel the source colour is kept as it is, so soft edges
    // do not pick up black.
    static void over(Rgba& dst, const Rgba& src) {
        const float a = src.a + dst.a * (1.0f - src.a);
        // With both alphas zero the divisions below would be 0/0, and the NaN would spread into
        // later layers.
        if (a <= 0.0f) {
            dst = {0, 0, 0, 0};
            return;
        }
        dst.r = (src.r * src.a + dst.r * dst.a * (1.0f - src.a)) / a;
        dst.g = (src.g * src.a + dst.g * dst.a * (1.0f - src.a)) / a;
        dst.b = (src.b * src.a + dst.b * dst.a * (1.0f - src.a)) / a;
        dst.a = a;
    }

    int size_;
    std::vector<Rgba> px_;
};

// Inside everywhere, and far enough inside to give full coverage at the sizes used here, so a fill
// with it reaches the corners.
const Sdf kAll = [](V2) { return -1.0f; };
const Rgba ink = hex(0x2b2f4a);
const Rgba white = hex(0xffffff);

// Map pictures are laid across a ring whose parts turn the picture: the ring starts turned
// so that picture x runs up the screen and picture y to the left. Paint upright, then turn.
Canvas forMapRing(const Canvas& upright) {
    // The result needs its own canvas, because pixels trade places across a diagonal and writing
    // in place would overwrite some before they are read. Nothing is resampled, so the picture
    // loses no sharpness.
    Canvas out(upright.size());
    const int n = upright.size();
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            // Pixel (col, row) holds world up = col, world right = n - 1 - row.
            const int srcCol = n - 1 - row;
            // With 256 pixels, the top left (0, 0) takes the bottom right (255, 255), while the
            // top right (255, 0) keeps its own pixel.
            const int srcRow = n - 1 - col;
            out.pixel(col, row) = upright.pixel(srcCol, srcRow);
        }
    }
    return out;
}

// Map pictures are tiles: the ring's parts show them repeated across the ring, so each holds
// one motif in the middle and a quarter of one in every corner, meeting seamlessly.
Canvas mapPicture(Rgba back, const std::function<void(Canvas&)>& motif) {
    // The motif is drawn on a transparent canvas of its own, so that when it is stamped the
    // background shows round it and through its shadow. Both canvases must have the same size,
    // because n below serves for both.
    Canvas art(256);
    motif(art);
    Canvas tile(256);
    tile.fill(kAll, solid(back));
    const int n = tile.size();
    // The middle and the four corners. A corner stamp shows a quarter of itself here and the other
    // quarters at the other corners, so opposite edges match when the tile repeats.
    const V2 centres[] = {{0, 0}, {-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    // Half size makes a stamp reach 0.5 from its centre, so the middle one and the corner ones do
    // not overlap.
    constexpr float kMotifScale = 0.5f;
    for (int row = 0; row < n; ++row) {
        for (int col = 0; col < n; ++col) {
            const V2 p = tile.at(col, row);
            for (const V2& c : centres) {
                // Where this pixel falls in the motif's own picture.
                const float u = ((p.x - c.x) / kMotifScale + 1.0f) * 0.5f * static_cast<float>(n);
                // The pixel at (-0.9, 0.9) is 0.1 right of and below the corner (-1, 1). That is
                // 0.2 in the motif's units, so u = v = 1.2 * 128 = 153.6, a little right of and
                // below the motif's middle. The sign differs from u because rows count downwards.
                const float v = (1.0f - (p.y - c.y) / kMotifScale) * 0.5f * static_cast<float>(n);
                if (u < 0.0f || v < 0.0f || u >= static_cast<float>(n) ||
                    v >= static_cast<float>(n))
                    continue;
                tile.blend(col, row, art.sample(u, v));
            }
        }
    }
    return forMapRing(tile);
}

// All measures are multiples of r, so the coin looks the same at any size. The layers go from back
// to front: shadow, dark rim, lighter face, star and glint.
void coin(Canvas& c, V2 centre, float r) {
    c.shadow(circle(centre, r), {0.0f, -0.05f * r}, 0.12f * r, 0.35f);
    c.fill(circle(centre, r), shaded(hex(0xf5a300), centre, r, 0.3f));
    c.fill(circle(centre, r * 0.8f), shaded(hex(0xffd23f), centre, r, 0.35f));
    c.fill(star(centre, r * 0.48f, r * 0.22f, 5), solid(hex(0xfff3b0)));
    // The glint turns about the coin's centre rather than its own, so it moves as well as tilts:
    // it starts up and to the left at 135 degrees and ends at 95, just left of the top.
    c.fill(
        turned(box({centre.x - r * 0.35f, centre.y + r * 0.35f}, {r * 0.06f, r * 0.22f}, r * 0.06f),
               centre, -40.0f),
        solid(hex(0xffffff, 0.6f)));
}

// Both versions run the same drawing and differ in the colours alone, so the grey picture lines up
// with the coloured one pixel for pixel. crown and diamond work the same way.
void gift(Canvas& c, bool gray) {
    auto g = [gray](Rgba x) { return gray ? grey(x) : x; };
    c.shadow(box({0, -0.2f}, {0.62f, 0.5f}, 0.08f), {0.0f, -0.05f}, 0.1f, 0.3f);
    c.fill(box({0, -0.25f}, {0.58f, 0.48f}, 0.08f), vertical(g(hex(0xff5d7a)), g(hex(0xd9304f))));
    c.fill(box({0, 0.25f}, {0.68f, 0.14f}, 0.06f), vertical(g(hex(0xff7b93)), g(hex(0xe8405f))));
    c.fill(box({0, -0.1f}, {0.12f, 0.66f}), vertical(g(hex(0xffe066)), g(hex(0xf2b500))));
    c.fill(ring(circle({-0.2f, 0.5f}, 0.16f), 0.06f), solid(g(hex(0xffd23f))));
    c.fill(ring(circle({0.2f, 0.5f}, 0.16f), 0.06f), solid(g(hex(0xffd23f))));
    c.fill(circle({0, 0.42f}, 0.09f), solid(g(hex(0xffe066))));
}

void crown(Canvas& c, bool gray) {
    auto g = [gray](Rgba x) { return gray ? grey(x) : x; };
    const Sdf shape = polygon({{-0.7f, -0.45f},
                               {0.7f, -0.45f},
                               {0.78f, 0.45f},
                               {0.38f, 0.05f},
                               {0.0f, 0.6f},
                               {-0.38f, 0.05f},
                               {-0.78f, 0.45f}});
    c.shadow(shape, {0.0f, -0.05f}, 0.1f, 0.3f);
    c.fill(shape, vertical(g(hex(0xffe066)), g(hex(0xf0a000)), 0.6f, -0.45f));
    c.fill(box({0, -0.5f}, {0.74f, 0.12f}, 0.05f), vertical(g(hex(0xffd23f)), g(hex(0xd98c00))));
    // The middle point of the crown is higher than the outer two (0.6 against 0.45), so its ball
    // sits higher as well. Comparing with 0.0f is exact here because x comes straight from the
    // list.
    for (float x : {-0.78f, 0.0f, 0.78f})
        c.fill(circle({x, x == 0.0f ? 0.66f : 0.5f}, 0.09f), solid(g(hex(0xfff3b0))));
    c.fill(circle({0, -0.12f}, 0.12f), solid(g(hex(0xff3b6b))));
    c.fill(circle({-0.4f, -0.2f}, 0.08f), solid(g(hex(0x3bb4ff))));
    c.fill(circle({0.4f, -0.2f}, 0.08f), solid(g(hex(0x3bd98a))));
}

void diamond(Canvas& c, bool gray) {
    auto g = [gray](Rgba x) { return gray ? grey(x) : x; };
    const Sdf gem =
        polygon({{-0.7f, 0.2f}, {-0.38f, 0.55f}, {0.38f, 0.55f}, {0.7f, 0.2f}, {0.0f, -0.7f}});
    c.shadow(gem, {0.0f, -0.05f}, 0.1f, 0.3f);
    c.fill(gem, vertical(g(hex(0x9ff6ff)), g(hex(0x2ab8e8)), 0.55f, -0.7f));
    c.fill(polygon({{-0.7f, 0.2f}, {-0.38f, 0.55f}, {0.38f, 0.55f}, {0.7f, 0.2f}}),
           solid(g(hex(0xd8fcff))));
    // At 0.8 alpha the gradient of the gem shows through this facet. The highlight after it skips
    // g(), since white is already grey.
    c.fill(polygon({{-0.25f, 0.2f}, {0.25f, 0.2f}, {0.0f, -0.7f}}), solid(g(hex(0x6fe3ff, 0.8f))));
    c.fill(polygon({{-0.5f, 0.42f}, {-0.36f, 0.5f}, {-0.2f, 0.26f}, {-0.36f, 0.24f}}),
           solid(hex(0xffffff, 0.8f)));
}

// A round medallion: a ring of the accent colour around a disc, the motif in the middle.
void medallion(Canvas& c, Rgba disc, Rgba accent) {
    // The accent is a full disc; the smaller disc painted over it leaves a rim 0.16 wide.
    c.fill(circle({0, 0}, 0.96f), shaded(accent, {0, 0}, 0.96f, 0.3f));
    c.fill(circle({0, 0}, 0.8f), vertical(mix(disc, hex(0xffffff), 0.25f), disc));
}

// Paint this first, as it would cover the face. Outside the radius of 0.95 the corners stay
// transparent.
void portraitBack(Canvas& c, Rgba top, Rgba bottom) {
    c.fill(circle({0, 0}, 0.95f), vertical(top, bottom));
}

using Painter = std::function<Canvas()>;

// One picture to write. The name is a path below the output folder without its extension and may
// contain a subfolder. The painter runs when main reaches the job, so the canvases are not all
// held in memory at once.
struct Job {
    std::string name;
    Painter paint;
};

Canvas icon(int size, const std::function<void(Canvas&)>& draw) {
    Canvas c(size);
    draw(c);
    return c;
}

// Builds the list without painting anything. The painters run after this function has returned, so
// they must capture its locals and loop variables by value; a reference would point at something
// gone.
std::vector<Job> jobs() {
    std::vector<Job> out;

    // Map pictures: a motif centred on the ring, a plain edge where the picture wraps.
    out.push_back({"map_heart", [=] {
                       return mapPicture(hex(0xffd6e6), [=](Canvas& c) {
                           c.shadow(heart({0, -0.05f}, 0.62f), {0.0f, -0.04f}, 0.08f, 0.25f);
                           c.fill(heart({0, -0.05f}, 0.62f),
                                  vertical(hex(0xff6f91), hex(0xe8264a), 0.5f, -0.6f));
                           c.fill(circle({-0.24f, 0.2f}, 0.09f), solid(hex(0xffffff, 0.7f)));
                       });
                   }});
    out.push_back({"map_star", [=] {
                       return mapPicture(hex(0xfff2c2), [=](Canvas& c) {
                           const Sdf s = star({0, -0.02f}, 0.7f, 0.3f, 5);
                           c.shadow(s, {0.0f, -0.04f}, 0.08f, 0.25f);
                           c.fill(s, vertical(hex(0xffe14d), hex(0xff9500), 0.7f, -0.6f));
                           c.fill(circle({-0.16f, 0.08f}, 0.06f), solid(ink));
                           c.fill(circle({0.16f, 0.08f}, 0.06f), solid(ink));
                           // The smile: the box removes everything in the circle above y = -0.08,
                           // which is the height of its centre, and leaves the lower half.
                           c.fill(cut(circle({0, -0.08f}, 0.14f), box({0, 0.04f}, {0.2f, 0.12f})),
                                  solid(ink));
                       });
                   }});
    out.push_back(
        {"map_fish", [=] {
             return mapPicture(hex(0xcdf1ff), [=](Canvas& c) {
                 // An ellipse 0.55 by 0.36. Scaling the axes puts the outline in the right place,
                 // but the value is a true distance only straight up and down; towards the nose it
                 // grows more slowly, so the edge there is a little softer.
                 const Sdf body = [=](V2 p) {
                     return std::hypot(p.x / 0.55f, p.y / 0.36f) * 0.36f - 0.36f;
                 };
                 // The tail starts at x = 0.42, inside the body's 0.55, so the two join without a
                 // gap and share one shadow and one gradient.
                 const Sdf fish = unite(turned(body, {0, 0}, 0.0f),
                                        polygon({{0.42f, 0.0f}, {0.8f, 0.32f}, {0.8f, -0.32f}}));
                 c.shadow(fish, {0.0f, -0.04f}, 0.08f, 0.25f);
                 c.fill(fish, vertical(hex(0xffa14a), hex(0xff5a1f), 0.4f, -0.4f));
                 c.fill(ring(circle({-0.05f, 0.0f}, 0.3f), 0.035f), solid(hex(0xffffff, 0.6f)));
                 c.fill(circle({-0.3f, 0.08f}, 0.07f), solid(white));
                 c.fill(circle({-0.31f, 0.08f}, 0.035f), solid(ink));
                 // Three bubbles that drift up and away from the mouth and grow: from (-0.55,
                 // 0.45) with radius 0.05 to (-0.75, 0.69) with radius 0.07.
                 for (int i = 0; i < 3; ++i)
                     c.fill(ring(circle({-0.55f - 0.1f * i, 0.45f + 0.12f * i}, 0.05f + 0.01f * i),
                                 0.015f),
                            solid(hex(0xffffff, 0.8f)));
             });
         }});

    // Bonus pictures and their grey versions.
    for (bool gray : {false, true}) {
        // The grey pictures take the coloured name plus this ending, so the two stay paired by
        // name.
        const std::string tail = gray ? "_gray" : "";
        out.push_back({"bonus_gift" + tail,
                       [gray] { return icon(256, [gray](Canvas& c) { gift(c, gray); }); }});
        out.push_back({"bonus_crown" + tail,
                       [gray] { return icon(256, [gray](Canvas& c) { crown(c, gray); }); }});
        out.push_back({"bonus_diamond" + tail,
                       [gray] { return icon(256, [gray](Canvas& c) { diamond(c, gray); }); }});
    }
    out.push_back(
        {"stage_badge", [=] {
             return icon(128, [=](Canvas& c) {
                 medallion(c, hex(0xffffff), hex(0xffc53d));
                 c.fill(star({0, -0.02f}, 0.55f, 0.24f, 5), vertical(hex(0xffd84d), hex(0xff9f1a)));
             });
         }});

    // Coins.
    for (const char* name : {"coin", "ui/coin"})
        out.push_back({name, [=] {
                           return icon(128, [=](Canvas& c) { coin(c, {0, 0}, 0.92f); });
                       }});

    // Settings row: white round buttons with a dark icon.
    auto roundIcon = [=](const std::function<void(Canvas&)>& glyph) {
        return icon(128, [glyph](Canvas& c) {
            c.fill(kAll, vertical(hex(0xffffff), hex(0xe6e9f5)));
            glyph(c);
        });
    };
    out.push_back({"settings", [=] {
                       return roundIcon([=](Canvas& c) {
                           Sdf gear = circle({0, 0}, 0.42f);
                           // Eight teeth, 45 degrees apart. A tooth spans 0.38 to 0.62 from the
                           // centre and the disc reaches 0.42, so they overlap and leave no gap.
                           // The hole is cut after the teeth are joined on.
                           for (int i = 0; i < 8; ++i)
                               gear = unite(gear, turned(box({0, 0.5f}, {0.1f, 0.12f}, 0.03f),
                                                         {0, 0}, 45.0f * i));
                           c.fill(cut(gear, circle({0, 0}, 0.18f)), solid(ink));
                       });
                   }});
    // Shared by the on and off pictures, so the speaker does not shift when one replaces the
    // other.
    auto speaker = [=](Canvas& c) {
        c.fill(polygon({{-0.55f, -0.18f},
                        {-0.3f, -0.18f},
                        {0.0f, -0.45f},
                        {0.0f, 0.45f},
                        {-0.3f, 0.18f},
                        {-0.55f, 0.18f}}),
               solid(ink));
    };
    out.push_back(
        {"sound_on", [=] {
             return roundIcon([=](Canvas& c) {
                 speaker(c);
                 // The box removes everything left of x = 0.05, which turns two full rings into
                 // sound waves on the right of the speaker.
                 for (float r : {0.28f, 0.48f})
                     c.fill(cut(ring(circle({0.0f, 0}, r), 0.05f), box({-0.5f, 0}, {0.55f, 1.0f})),
                            solid(ink));
             });
         }});
    out.push_back(
        {"sound_off", [=] {
             return roundIcon([=](Canvas& c) {
                 speaker(c);
                 // The two bars of the cross turn about their own middle, so they stay centred on
                 // (0.35, 0), where the waves are in the other picture.
                 c.fill(turned(box({0.35f, 0}, {0.22f, 0.045f}, 0.04f), {0.35f, 0}, 45.0f),
                        solid(hex(0xe8264a)));
                 c.fill(turned(box({0.35f, 0}, {0.22f, 0.045f}, 0.04f), {0.35f, 0}, -45.0f),
                        solid(hex(0xe8264a)));
             });
         }});
    // The screen is a hole, so the button's backing shows through it. The hole sits 0.02 above the
    // middle, which leaves a thicker edge at the bottom (0.14) than at the top (0.10).
    auto phone = [=](Canvas& c) {
        c.fill(cut(box({0, 0}, {0.22f, 0.4f}, 0.07f), box({0, 0.02f}, {0.15f, 0.28f}, 0.02f)),
               solid(ink));
    };
    out.push_back({"vibration_on", [=] {
                       return roundIcon([=](Canvas& c) {
                           phone(c);
                           for (float s : {-1.0f, 1.0f}) {
                               c.fill(box({0.36f * s, 0}, {0.035f, 0.22f}, 0.03f), solid(ink));
                               c.fill(box({0.5f * s, 0}, {0.035f, 0.14f}, 0.03f), solid(ink));
                           }
                       });
                   }});
    out.push_back({"vibration_off", [=] {
                       return roundIcon([=](Canvas& c) {
                           phone(c);
                           c.fill(turned(box({0, 0}, {0.6f, 0.045f}, 0.04f), {0, 0}, 45.0f),
                                  solid(hex(0xe8264a)));
                       });
                   }});

    // Shop tabs (drawn white-tinted) and item cards.
    for (const char* name : {"tab_active", "ui/tab_active"})
        out.push_back({name, [=] {
                           return icon(64, [=](Canvas& c) {
                               c.fill(kAll, vertical(hex(0xffd36b), hex(0xff9a3d)));
                           });
                       }});
    for (const char* name : {"tab_inactive", "ui/tab_inactive"})
        out.push_back({name, [=] {
                           return icon(64, [=](Canvas& c) {
                               c.fill(kAll, vertical(hex(0xe9ecf7), hex(0xb9bfd6)));
                           });
                       }});
    out.push_back({"item_bg", [=] {
                       return icon(64, [=](Canvas& c) {
                           c.fill(kAll, vertical(hex(0xffffff), hex(0xb8bed6)));
                       });
                   }});
    out.push_back(
        {"selected_frame", [=] {
             return icon(128, [=](Canvas& c) {
                 c.fill(kAll, solid(hex(0xffffff, 0.25f)));
                 // The band runs from 0.84 to 0.96, just inside the picture, so its outer edge is
                 // smoothed too and not chopped off by the border.
                 c.fill(ring(box({0, 0}, {0.9f, 0.9f}, 0.2f), 0.06f), solid(hex(0xffffff)));
             });
         }});
    out.push_back(
        {"icon_shop", [=] {
             return icon(128, [=](Canvas& c) {
                 c.fill(box({0, -0.2f}, {0.5f, 0.45f}, 0.1f), solid(white));
                 // The handle is a ring cut off below y = 0.2. The bag reaches up to 0.25 in the
                 // same white, so the cut ends disappear into it.
                 c.fill(cut(ring(circle({0, 0.28f}, 0.25f), 0.06f), box({0, -0.1f}, {0.5f, 0.3f})),
                        solid(white));
             });
         }});

    // Bonus bars: a light track cut in segments, and a striped fill (tinted gold).
    auto bar = [=](int segments, bool fillPicture) {
        return [segments, fillPicture] {
            Canvas c(128);
            if (fillPicture) {
                c.fill(kAll, [=](V2 p) {
                    // Slanted stripes that repeat every 0.25 across. Along y = 0 the picture is
                    // white from x = 0 to 0.125 and cream from there to 0.25.
                    const float s = std::fmod(std::abs(p.x * 4.0f + p.y * 2.0f), 1.0f);
                    return s < 0.5f ? hex(0xffffff) : hex(0xffe9a8);
                });
                c.fill(box({0, 0.55f}, {1.0f, 0.18f}), solid(hex(0xffffff, 0.5f)));
            } else {
                c.fill(kAll, solid(hex(0xffffff)));
            }
            // Dividers go between segments and not at the ends, so 4 segments get three, at x =
            // -0.5, 0 and 0.5, and 2 segments get one in the middle.
            for (int i = 1; i < segments; ++i) {
                const float x = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(segments);
                c.fill(box({x, 0}, {0.015f, 1.0f}), solid(hex(0x3a3f60, 0.8f)));
            }
            return c;
        };
    };
    // The last number in the name is one more than the number of segments passed: 5 goes with 4
    // and 3 goes with 2.
    out.push_back({"ui/bonus_bar_5_bg", bar(4, false)});
    out.push_back({"ui/bonus_bar_5_fill", bar(4, true)});
    out.push_back({"ui/bonus_bar_3_bg", bar(2, false)});
    out.push_back({"ui/bonus_bar_3_fill", bar(2, true)});
    out.push_back(
        {"ui/shine", [=] {
             return icon(256, [=](Canvas& c) {
                 c.fill(kAll, [=](V2 p) {
                     const float a = std::atan2(p.y, p.x);
                     const float r = std::hypot(p.x, p.y);
                     // Twelve rays, since the cosine peaks twelve times in a full turn. The cube
                     // below narrows them: halfway between peak and gap the strength is 0.125
                     // instead of 0.5.
                     const float ray = 0.5f + 0.5f * std::cos(a * 12.0f);
                     // Reaches zero at distance 1, so the rays are gone before the corners and the
                     // square border cannot be seen.
                     const float fade = std::clamp(1.0f - r, 0.0f, 1.0f);
                     return Rgba{1, 1, 1, std::pow(ray, 3.0f) * fade + 0.4f * fade * fade};
                 });
             });
         }});

    // The loading screen's walking dot: a plump white star (tinted by its image), so the
    // small turn it settles from reads at a glance.
    out.push_back({"loading_star", [=] {
                       return icon(128, [=](Canvas& c) {
                           const Sdf s = star({0, -0.04f}, 0.82f, 0.42f, 5);
                           // Taking 0.08 off the distance grows the star by that much on all sides
                           // and rounds its tips, which makes it plump.
                           c.fill([=](V2 p) { return s(p) - 0.08f; }, solid(white));
                       });
                   }});

    // Perfect-mode bolt and the bonus sparkles.
    out.push_back({"bolt", [=] {
                       return icon(128, [=](Canvas& c) {
                           c.fill(circle({0, 0}, 0.95f), vertical(hex(0xffffff), hex(0xd8f3ff)));
                           c.fill(polygon({{0.12f, 0.7f},
                                           {-0.38f, -0.05f},
                                           {-0.02f, -0.05f},
                                           {-0.12f, -0.7f},
                                           {0.38f, 0.08f},
                                           {0.04f, 0.08f}}),
                                  vertical(hex(0x3fc1ff), hex(0x1f6fff)));
                       });
                   }});
    for (int i = 0; i < 3; ++i) {
        out.push_back({"sparkle" + std::to_string(i), [i] {
                           return icon(64, [i](Canvas& c) {
                               // A soft glow behind the star: its alpha is 0.6 at the centre and
                               // falls to 0.1 where the circle ends.
                               c.fill(circle({0, 0}, 0.5f), [=](V2 p) {
                                   return Rgba{1, 1, 0.8f,
                                               std::clamp(0.6f - std::hypot(p.x, p.y), 0.0f, 1.0f)};
                               });
                               // The stars shrink from 0.95 to 0.85 and 0.75 and turn by 0, 45 and
                               // 90 degrees. A four-pointed star looks the same after 90, so the
                               // third differs from the first in size alone.
                               c.fill(star({0, 0}, 0.95f - 0.1f * i, 0.18f, 4, 45.0f * i),
                                      solid(hex(0xffffff)));
                           });
                       }});
    }

    // Shop portraits: each character's face or outline on a coloured disc.
    out.push_back(
        {"char_bouncer", [=] {
             return icon(256, [=](Canvas& c) {
                 portraitBack(c, hex(0xbfe6ff), hex(0x5aa3f8));
                 c.fill(circle({0, -0.15f}, 0.55f), shaded(hex(0xffc22e), {0, -0.15f}, 0.55f));
                 // The box takes away everything below y = 0.06, leaving a cap on the upper part
                 // of the head. The peak is painted next and covers the cut edge on its side.
                 c.fill(cut(circle({0, 0.12f}, 0.48f), box({0, -0.3f}, {0.6f, 0.36f})),
                        solid(hex(0x3379f2)));
                 c.fill(box({0.28f, 0.08f}, {0.3f, 0.06f}, 0.05f), solid(hex(0x2a62d0)));
                 c.fill(circle({-0.18f, -0.1f}, 0.06f), solid(ink));
                 c.fill(circle({0.14f, -0.1f}, 0.06f), solid(ink));
             });
         }});
    out.push_back(
        {"char_chick", [=] {
             return icon(256, [=](Canvas& c) {
                 portraitBack(c, hex(0xfff1c2), hex(0xffb347));
                 c.fill(circle({0, -0.25f}, 0.5f), shaded(white, {0, -0.25f}, 0.5f, 0.15f));
                 c.fill(circle({0, 0.3f}, 0.32f), shaded(white, {0, 0.3f}, 0.32f, 0.15f));
                 // The comb: the middle bump is 0.05 higher than its neighbours.
                 for (float x : {-0.12f, 0.0f, 0.12f})
                     c.fill(circle({x, 0.62f + (x == 0.0f ? 0.05f : 0.0f)}, 0.09f),
                            solid(hex(0xf2382e)));
                 c.fill(polygon({{-0.1f, 0.25f}, {0.1f, 0.25f}, {0.0f, 0.1f}}),
                        solid(hex(0xff9d1a)));
                 c.fill(circle({-0.13f, 0.36f}, 0.05f), solid(ink));
                 c.fill(circle({0.13f, 0.36f}, 0.05f), solid(ink));
             });
         }});
    out.push_back(
        {"char_ninja", [=] {
             return icon(256, [=](Canvas& c) {
                 portraitBack(c, hex(0xffc9c9), hex(0xe8264a));
                 c.fill(circle({0, -0.05f}, 0.6f), shaded(hex(0x2a2a38), {0, -0.05f}, 0.6f));
                 c.fill(box({0, 0.0f}, {0.48f, 0.13f}, 0.12f), solid(hex(0xffd9b8)));
                 c.fill(box({0, 0.25f}, {0.6f, 0.07f}), solid(hex(0xe8264a)));
                 c.fill(polygon({{0.5f, 0.25f}, {0.85f, 0.45f}, {0.8f, 0.32f}}),
                        solid(hex(0xe8264a)));
                 c.fill(box({-0.18f, 0.0f}, {0.1f, 0.04f}, 0.03f), solid(ink));
                 c.fill(box({0.18f, 0.0f}, {0.1f, 0.04f}, 0.03f), solid(ink));
             });
         }});
    out.push_back({"char_archer", [=] {
                       return icon(256, [=](Canvas& c) {
                           portraitBack(c, hex(0xd8ffd0), hex(0x59b84a));
                           c.fill(polygon({{0, 0.85f}, {0.6f, -0.3f}, {-0.6f, -0.3f}}),
                                  shaded(hex(0x3c9a3c), {0, 0.2f}, 0.7f));
                           c.fill(circle({0, -0.15f}, 0.36f), solid(hex(0xffd9b8)));
                           c.fill(circle({-0.13f, -0.1f}, 0.05f), solid(ink));
                           c.fill(circle({0.13f, -0.1f}, 0.05f), solid(ink));
                           c.fill(cut(ring(circle({0.55f, -0.2f}, 0.5f), 0.04f),
                                      box({0.1f, -0.2f}, {0.5f, 1.0f})),
                                  solid(hex(0x9a6030)));
                       });
                   }});
    out.push_back(
        {"char_bee", [=] {
             return icon(256, [=](Canvas& c) {
                 portraitBack(c, hex(0xfff7c2), hex(0xffc93d));
                 // The wings come before the body, so their inner parts are hidden behind it.
                 c.fill(circle({-0.38f, 0.3f}, 0.26f), solid(hex(0xe6f6ff, 0.9f)));
                 c.fill(circle({0.38f, 0.3f}, 0.26f), solid(hex(0xe6f6ff, 0.9f)));
                 const Sdf body = circle({0, -0.12f}, 0.5f);
                 c.fill(body, shaded(hex(0xffd21a), {0, -0.12f}, 0.5f));
                 // The larger of the two distances keeps the overlap, so the stripes end exactly
                 // at the body's outline. They are 0.14 high, centred on y = -0.3 and 0.02.
                 for (float y : {-0.3f, 0.02f})
                     c.fill([=](V2 p) { return std::max(body(p), std::abs(p.y - y) - 0.07f); },
                            solid(ink));
                 c.fill(circle({-0.15f, 0.2f}, 0.06f), solid(ink));
                 c.fill(circle({0.15f, 0.2f}, 0.06f), solid(ink));
             });
         }});
    out.push_back({"char_sapper", [=] {
                       return icon(256, [=](Canvas& c) {
                           portraitBack(c, hex(0xdde7ff), hex(0x4a6fd0));
                           c.fill(circle({0, -0.18f}, 0.45f), solid(hex(0xffd2aa)));
                           // Cutting at y = 0.05 leaves the upper half of the circle as the
                           // helmet. The brim painted next is centred on that height and hides the
                           // cut.
                           c.fill(cut(circle({0, 0.05f}, 0.52f), box({0, -0.45f}, {0.6f, 0.5f})),
                                  shaded(hex(0xffcc1f), {0, 0.2f}, 0.5f));
                           c.fill(box({0, 0.05f}, {0.62f, 0.05f}, 0.04f), solid(hex(0xe0a800)));
                           c.fill(circle({0, 0.28f}, 0.12f), solid(hex(0xfffbe0)));
                           c.fill(circle({-0.15f, -0.2f}, 0.05f), solid(ink));
                           c.fill(circle({0.15f, -0.2f}, 0.05f), solid(ink));
                       });
                   }});
    out.push_back({"char_rocketeer", [=] {
                       return icon(256, [=](Canvas& c) {
                           portraitBack(c, hex(0xd6f7ff), hex(0x3cc3e8));
                           c.fill(box({0, -0.05f}, {0.45f, 0.38f}, 0.1f),
                                  shaded(hex(0xc4ccd8), {0, 0}, 0.5f));
                           c.fill(box({0, 0.02f}, {0.34f, 0.1f}, 0.08f), solid(hex(0x2fe0f5)));
                           c.fill(box({0, 0.5f}, {0.03f, 0.12f}), solid(hex(0x77808f)));
                           c.fill(circle({0, 0.65f}, 0.08f), solid(hex(0xff4040)));
                           c.fill(box({0, -0.25f}, {0.18f, 0.04f}, 0.03f), solid(hex(0x77808f)));
                       });
                   }});

    // Shop road swatches: a road running into the distance with its kerbs.
    struct Road {
        const char* name;
        // Colours as 0xRRGGBB numbers, turned into Rgba by hex() when the swatch is painted.
        unsigned top, kerb, ground;
    };
    // The list lasts no longer than this loop, so the painter has to copy r.
    for (const Road& r : {Road{"road_classic", 0xf4f1ea, 0xe0d9cc, 0x9ad0ff},
                          Road{"road_mint", 0xd8f7ea, 0x8fe3c0, 0x6fd0c0},
                          Road{"road_sunset", 0xffe1cc, 0xff9f7a, 0xff8a7a},
                          Road{"road_candy", 0xffe3f1, 0xff8cc6, 0xffb0d8},
                          Road{"road_night", 0x3b3f63, 0x8c8fff, 0x24264a}}) {
        out.push_back(
            {r.name, [r] {
                 return icon(256, [r](Canvas& c) {
                     c.fill(box({0, 0}, {0.95f, 0.95f}, 0.2f),
                            vertical(hex(0xffffff), hex(r.ground)));
                     // The road narrows from 1.4 wide at the bottom to 0.24 at the top to suggest
                     // distance. Its foot at x = 0.7 stays within the straight part of the card's
                     // lower edge, which ends at 0.75 where the corner begins to round.
                     const Sdf road =
                         polygon({{-0.7f, -0.95f}, {0.7f, -0.95f}, {0.12f, 0.6f}, {-0.12f, 0.6f}});
                     c.fill(road, solid(hex(r.kerb)));
                     // The surface lies over the kerb-coloured shape and leaves a kerb 0.15 wide
                     // at the bottom and 0.03 at the top, so the kerbs shrink with distance as
                     // well.
                     c.fill(
                         polygon(
                             {{-0.55f, -0.95f}, {0.55f, -0.95f}, {0.09f, 0.6f}, {-0.09f, 0.6f}}),
                         vertical(hex(r.top), mix(hex(r.top), hex(0x000000), 0.08f), 0.6f, -0.95f));
                 });
             }});
    }
    return out;
}

}  // namespace

// Returns 2 for wrong arguments, 1 if at least one picture could not be written and 0 otherwise. A
// failed write does not stop the run, so one run reports all such failures.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_textures OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    int failed = 0;
    for (const Job& job : jobs()) {
        if (!job.paint().save(dir / (job.name + ".png")))
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}
