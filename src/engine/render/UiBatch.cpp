/*
 * Gathers a frame's UI quads in memory and draws them as instances of one shared corner quad. The
 * vertex layout is recorded once by init, which has to run before flush, since flush binds the
 * vertex array and buffer made there. Quads then go through add, which cuts the list into runs by
 * the pictures they read, and flush uploads and draws the runs in order and empties both lists.
 */
#include "engine/render/UiBatch.h"

#include <cstddef>

#include "engine/render/Gl.h"
#include "engine/render/GlStateCache.h"

namespace eng {

UiBatch::~UiBatch() {
    // vao_ stays 0 until init has run, and then no GL call is made here.
    if (vao_) {
        glDeleteVertexArrays(1, &vao_);
        glDeleteBuffers(1, &buffer_);
    }
}

void UiBatch::init(GlStateCache& gl, unsigned int cornerBuffer) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    gl.bindVertexArray(vao_);
    gl.bindArrayBuffer(cornerBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // glVertexAttribPointer records the buffer bound when it is called, so the quad buffer must be
    // bound before its fields are described.
    gl.bindArrayBuffer(buffer_);
    struct Field {
        int size;
        std::size_t offset;
    };
    static constexpr Field kFields[] = {
        {4, offsetof(Quad, axes)},  {2, offsetof(Quad, origin)}, {4, offsetof(Quad, local)},
        {4, offsetof(Quad, uv)},    {4, offsetof(Quad, color)},  {4, offsetof(Quad, shape)},
        {4, offsetof(Quad, style)},
    };
    GLuint location = 1;
    for (const Field& f : kFields) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, f.size, GL_FLOAT, GL_FALSE, sizeof(Quad),
                              reinterpret_cast<void*>(f.offset));
        // Divisor 1 steps the field once per instance, so all six corner vertices read the same
        // Quad; attribute 0 keeps divisor 0 and steps per vertex.
        glVertexAttribDivisor(location, 1);
        ++location;
    }
    gl.bindVertexArray(0);
    quads_.reserve(256);
    runs_.reserve(16);
}

void UiBatch::add(const Quad& quad, unsigned int texture) {
    if (runs_.empty())
        runs_.push_back({quads_.size(), {}, 0});
    quads_.push_back(quad);
    if (texture == 0)
        return;
    Run* run = &runs_.back();
    int slot = 0;
    while (slot < run->pictures && run->textures[slot] != texture)
        ++slot;
    // Only a full run without this texture gets here. With pictures 5, 7 and 9, texture 7 stops at
    // slot 1 and is stored as 2, while texture 4 reaches slot 3 and opens a new run, which starts
    // at the quad just pushed.
    if (slot == kPictures) {
        runs_.push_back({quads_.size() - 1, {}, 0});
        run = &runs_.back();
        slot = 0;
    }
    if (slot == run->pictures)
        run->textures[run->pictures++] = texture;
    quads_.back().style[3] = static_cast<float>(slot + 1);
}

int UiBatch::flush(GlStateCache& gl, unsigned int idleTexture) {
    if (quads_.empty())
        return 0;
    gl.bindVertexArray(vao_);
    gl.bindArrayBuffer(buffer_);
    for (std::size_t r = 0; r < runs_.size(); ++r) {
        const std::size_t first = runs_[r].first;
        const std::size_t end = r + 1 < runs_.size() ? runs_[r + 1].first : quads_.size();
        // A run's quads replace the buffer's contents: the draws before keep the ones they read.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>((end - first) * sizeof(Quad)),
                     &quads_[first], GL_STREAM_DRAW);
        const Run& run = runs_[r];
        if (run.pictures == 0)
            gl.bindTexture2D(0, idleTexture);
        for (int k = 0; k < run.pictures; ++k)
            gl.bindTexture2D(kPictureUnits[k], run.textures[k]);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(end - first));
    }
    const int draws = static_cast<int>(runs_.size());
    quads_.clear();
    runs_.clear();
    return draws;
}

}  // namespace eng
