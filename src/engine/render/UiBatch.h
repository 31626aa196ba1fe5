#pragma once

#include <cstddef>
#include <vector>

namespace eng {

class GlStateCache;

// The UI of one frame (images and glyph quads) in drawing order, sent to GL as one instanced
// draw per run of quads that share a texture, in place of a draw with its own uniforms per
// quad: in the browser every GL call crosses into JavaScript, and a frame's UI was hundreds.
// Quads are drawn in the order they were added, so overlapping UI blends as before; a run holds
// up to kPictures pictures (on units 0, 2 and 3) and ends only where one more comes, or at
// `flush`. Quads that read no picture (plain images, glyphs from the atlas on unit 1) join any
// run.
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
        // kind (0 image, 1 glyph: alpha from the atlas' red channel), fill method (0 none,
        // 1 horizontal, 2 radial clockwise from the top), fill amount 0..1, the picture read
        // (0 none; 1..kPictures its run's picture of that number, set by `add`).
        float style[4];
    };
    static constexpr float kImage = 0.0f;
    static constexpr float kGlyph = 1.0f;
    static constexpr int kPictures = 3;
    static constexpr int kPictureUnits[kPictures] = {0, 2, 3};

    UiBatch() = default;
    ~UiBatch();
    UiBatch(const UiBatch&) = delete;
    UiBatch& operator=(const UiBatch&) = delete;

    // Makes the vertex array: `cornerBuffer` holds the unit quad's two triangles as (x, y)
    // corners in 0..1 at attribute 0; the quads' fields follow at attributes 1..7.
    void init(GlStateCache& gl, unsigned int cornerBuffer);
    // Adds a quad that reads the picture `texture` (0: none); a picture its run has no room
    // for ends the run before it.
    void add(const Quad& quad, unsigned int texture);
    // Draws the quads added since the last flush, in order, a run that reads no picture with
    // `idleTexture` on unit 0; returns the draw calls made.
    int flush(GlStateCache& gl, unsigned int idleTexture);
    bool empty() const { return quads_.empty(); }

  private:
    unsigned int vao_ = 0;
    unsigned int buffer_ = 0;
    std::vector<Quad> quads_;
    // Where each run starts in quads_, and its pictures.
    struct Run {
        std::size_t first;
        unsigned int textures[kPictures];
        int pictures;
    };
    std::vector<Run> runs_;
};

}  // namespace eng
