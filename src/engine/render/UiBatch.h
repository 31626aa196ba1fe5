#pragma once

#include <cstddef>
#include <vector>

namespace eng {

class GlStateCache;

// The UI of one frame (images and glyph quads) in drawing order, sent to GL as one instanced
// draw per run of quads that share a texture, in place of a draw with its own uniforms per
// quad: in the browser every GL call crosses into JavaScript, and a frame's UI was hundreds.
// Quads are drawn in the order they were added, so overlapping UI blends as before; a run ends
// only where a picture differs from the one its run already holds, or at `flush`. Quads that
// read no picture of their own (plain images, glyphs from the atlas on unit 1) join any run.
// Needs the current context; the UI program (kUiVertex/kUiFragment) must be in use, with
// blending on, when quads are flushed.
class UiBatch {
  public:
    // One quad, as the UI shader reads it (every field a float, in this order).
    struct Quad {
        // Rectangle-local units to viewport pixels (y up), an affine map: the x and y axes'
        // images and the origin's, as (x.x, x.y, y.x, y.y) and (o.x, o.y).
        float axes[4];
        float origin[2];
        // The quad's corners in rectangle-local units (origin at the rectangle's centre):
        // min x, min y, max x, max y.
        float local[4];
        // Texture coordinates at the min and max corner: u0, v0, u1, v1.
        float uv[4];
        float color[4];  // straight (not premultiplied) RGBA, 0..1
        // Images: the rectangle's half size in local units, the corner radius in local units,
        // and one screen pixel in local units (for smooth edges).
        float shape[4];
        // kind (0 image, 1 glyph: alpha from the texture's red channel), fill method (0 none,
        // 1 horizontal, 2 radial clockwise from the top), fill amount 0..1, textured (0 or 1).
        float style[4];
    };
    static constexpr float kImage = 0.0f;
    static constexpr float kGlyph = 1.0f;

    UiBatch() = default;
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    // Makes the vertex array: `cornerBuffer` holds the unit quad's two triangles as (x, y)
    // corners in 0..1 at attribute 0; the quads' fields follow at attributes 1..7.
    void init(GlStateCache& gl, unsigned int cornerBuffer);
    // Adds a quad drawn with `texture` bound (unit 0; 0: it reads none there); a texture other
    // than the run's ends the run before it.
    void add(const Quad& quad, unsigned int texture);
    // Draws the quads added since the last flush, in order, a run that reads no picture with
    // `idleTexture` on unit 0; returns the draw calls made.
    int flush(GlStateCache& gl, unsigned int idleTexture);
    bool empty() const { return quads_.empty(); }

  private:
    unsigned int vao_ = 0;
    unsigned int buffer_ = 0;
    std::vector<Quad> quads_;
    // Where each run starts in quads_, and its texture (0: none yet).
    struct Run {
        std::size_t first;
        unsigned int texture;
    };
    std::vector<Run> runs_;
};

}  // namespace eng
