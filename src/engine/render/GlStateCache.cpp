/*
 * Filters OpenGL ES state calls: each setter compares the requested value with the one last sent
 * and calls GL only when they differ or the old one is unknown. A thread-local pointer records
 * which cache began the latest frame, so beginFrame can drop knowledge that another cache may have
 * made stale. Uniform values are kept per program, and useProgram selects the set that the uniform
 * setters then compare against. Knowledge of bindings and switches can therefore be dropped
 * without losing uniform values.
 */
#include "engine/render/GlStateCache.h"

#include <cstring>

#include "engine/render/Gl.h"

namespace eng {

namespace {
// The cache that began the last frame on this thread: after another one did, GL holds that
// one's state.
thread_local const GlStateCache* lastToBegin = nullptr;
}  // namespace

// Clearing the pointer matters because a later cache could be built at the same address and would
// then pass for the last one to begin, skipping its forget.
GlStateCache::~GlStateCache() {
    if (lastToBegin == this)
        lastToBegin = nullptr;
}

void GlStateCache::beginFrame() {
    if (lastToBegin != this)
        forget();
    lastToBegin = this;
}

// Sentinels match no ordinary request, so the next call of each setter reaches GL. The uniform
// range's offset and size need no reset, since an unknown rangeBuffer_ already fails the
// comparison. With current_ null, useProgram must run again before uniform values are remembered.
void GlStateCache::forget() {
    program_ = kUnknown;
    vao_ = kUnknown;
    activeUnit_ = -1;
    textures_.fill(kUnknown);
    frontFace_ = kUnknown;
    cullFace_ = kUnknown;
    depthFunc_ = kUnknown;
    blendFuncKnown_ = false;
    arrayBuffer_ = kUnknown;
    uniformBuffer_ = kUnknown;
    rangeBuffer_ = kUnknown;
    viewportKnown_ = false;
    scissorKnown_ = false;
    clearColorKnown_ = false;
    switches_.fill(2);
    current_ = nullptr;
}

void GlStateCache::forgetUniforms() {
    uniforms_.clear();
    // The clear destroyed the vector this pointed to, so keeping the pointer would leave it
    // dangling.
    current_ = nullptr;
    program_ = kUnknown;
}

template <typename T>
bool GlStateCache::differs(T& kept, bool& known, const T& value) {
    if (known && kept == value)
        return false;
    kept = value;
    known = true;
    return true;
}

void GlStateCache::useProgram(unsigned int program) {
    if (program == program_ && current_)
        return;
    glUseProgram(program);
    program_ = program;
    // The pointer stays valid as other programs are added, because unordered_map does not move its
    // elements when it rehashes.
    current_ = &uniforms_[program];
}

void GlStateCache::bindVertexArray(unsigned int vao) {
    if (vao == vao_)
        return;
    glBindVertexArray(vao);
    vao_ = vao;
}

void GlStateCache::activeTexture(int unit) {
    if (unit == activeUnit_)
        return;
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    activeUnit_ = unit;
}

void GlStateCache::bindTexture2D(unsigned int texture) {
    // An unknown active unit gives no index into textures_, so unit 0 is made active first.
    if (activeUnit_ < 0)
        activeTexture(0);
    unsigned int& bound = textures_[static_cast<std::size_t>(activeUnit_)];
    if (texture == bound)
        return;
    glBindTexture(GL_TEXTURE_2D, texture);
    bound = texture;
}

// With unit 2 active, binding to unit 1 switches to 1, binds, then switches back to 2. If the unit
// already holds the texture, the active unit is not touched either. The unit indexes textures_
// unchecked, so it must be 0 to 3.
void GlStateCache::bindTexture2D(int unit, unsigned int texture) {
    if (textures_[static_cast<std::size_t>(unit)] == texture)
        return;
    const int was = activeUnit_ >= 0 ? activeUnit_ : 0;  // unknown: unit 0, as callers expect
    activeTexture(unit);
    bindTexture2D(texture);
    activeTexture(was);
}

void GlStateCache::frontFace(unsigned int mode) {
    if (mode == frontFace_)
        return;
    glFrontFace(mode);
    frontFace_ = mode;
}

void GlStateCache::cullFace(unsigned int mode) {
    if (mode == cullFace_)
        return;
    glCullFace(mode);
    cullFace_ = mode;
}

void GlStateCache::depthFunc(unsigned int func) {
    if (func == depthFunc_)
        return;
    glDepthFunc(func);
    depthFunc_ = func;
}

void GlStateCache::blendFunc(unsigned int srcRgb, unsigned int dstRgb, unsigned int srcAlpha,
                             unsigned int dstAlpha) {
    if (differs(blendFunc_, blendFuncKnown_, {srcRgb, dstRgb, srcAlpha, dstAlpha}))
        glBlendFuncSeparate(srcRgb, dstRgb, srcAlpha, dstAlpha);
}

void GlStateCache::bindUniformBlock(unsigned int buffer, std::uint32_t offset, std::uint32_t size) {
    if (buffer == rangeBuffer_ && offset == uniformOffset_ && size == uniformSize_)
        return;
    glBindBufferRange(GL_UNIFORM_BUFFER, 0, buffer, static_cast<GLintptr>(offset),
                      static_cast<GLsizeiptr>(size));
    rangeBuffer_ = buffer;
    // glBindBufferRange also replaces the generic binding, so both records change here, while
    // bindUniformBuffer leaves the range record alone.
    uniformBuffer_ = buffer;
    uniformOffset_ = offset;
    uniformSize_ = size;
}

void GlStateCache::bindUniformBuffer(unsigned int buffer) {
    if (buffer == uniformBuffer_)
        return;
    glBindBuffer(GL_UNIFORM_BUFFER, buffer);
    uniformBuffer_ = buffer;
}

void GlStateCache::bindArrayBuffer(unsigned int buffer) {
    if (buffer == arrayBuffer_)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    arrayBuffer_ = buffer;
}

void GlStateCache::enable(unsigned int capability, bool on) {
    // An unlisted capability gets slot 5, one past the array, which skips the memory below and
    // always calls GL. Slot 4 belongs to depthMask.
    const std::size_t slot = capability == GL_DEPTH_TEST     ? 0
                             : capability == GL_BLEND        ? 1
                             : capability == GL_CULL_FACE    ? 2
                             : capability == GL_SCISSOR_TEST ? 3
                                                             : switches_.size();
    const std::uint8_t want = on ? 1 : 0;
    if (slot < switches_.size()) {
        if (switches_[slot] == want)
            return;
        switches_[slot] = want;
    }
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

void GlStateCache::depthMask(bool on) {
    const std::uint8_t want = on ? 1 : 0;
    if (switches_[4] == want)
        return;
    switches_[4] = want;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void GlStateCache::viewport(int x, int y, int width, int height) {
    if (differs(viewport_, viewportKnown_, {x, y, width, height}))
        glViewport(x, y, width, height);
}

void GlStateCache::scissor(int x, int y, int width, int height) {
    if (differs(scissor_, scissorKnown_, {x, y, width, height}))
        glScissor(x, y, width, height);
}

void GlStateCache::clearColor(float r, float g, float b, float a) {
    if (differs(clearColor_, clearColorKnown_, {r, g, b, a}))
        glClearColor(r, g, b, a);
}

// With no program selected, a valid location returns true and the value is sent but not recorded.
// Callers pass at most 16 four-byte words, the room in a slot.
bool GlStateCache::changed(int location, const void* value, std::size_t words) {
    if (location < 0 || !current_)
        return location >= 0;
    const auto index = static_cast<std::size_t>(location);
    if (index >= current_->size())
        current_->resize(index + 1);
    Slot& slot = (*current_)[index];
    // Comparing bits lets ints and floats share slots; 0.0 and -0.0 count as different, and a NaN
    // with the same bits as unchanged.
    if (slot.known && std::memcmp(slot.words.data(), value, words * 4) == 0)
        return false;
    std::memcpy(slot.words.data(), value, words * 4);
    slot.known = true;
    return true;
}

void GlStateCache::uniform1i(int location, int v) {
    if (changed(location, &v, 1))
        glUniform1i(location, v);
}

void GlStateCache::uniform1f(int location, float v) {
    if (changed(location, &v, 1))
        glUniform1f(location, v);
}

void GlStateCache::uniform2f(int location, float x, float y) {
    const float v[2] = {x, y};
    if (changed(location, v, 2))
        glUniform2f(location, x, y);
}

void GlStateCache::uniform3f(int location, float x, float y, float z) {
    const float v[3] = {x, y, z};
    if (changed(location, v, 3))
        glUniform3f(location, x, y, z);
}

void GlStateCache::uniform4f(int location, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    if (changed(location, v, 4))
        glUniform4f(location, x, y, z, w);
}

void GlStateCache::uniformMatrix4fv(int location, const float* m) {
    if (changed(location, m, 16))
        glUniformMatrix4fv(location, 1, GL_FALSE, m);
}

}  // namespace eng
