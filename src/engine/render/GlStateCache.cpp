#include "engine/render/GlStateCache.h"

#include <cstring>

#include "engine/render/Gl.h"

namespace eng {

void GlStateCache::beginFrame() {
    program_ = kUnknown;
    vao_ = kUnknown;
    texture_ = kUnknown;
    frontFace_ = kUnknown;
    arrayBuffer_ = kUnknown;
    uniformBuffer_ = kUnknown;
    switches_.fill(2);
    current_ = nullptr;
}

void GlStateCache::forgetUniforms() {
    uniforms_.clear();
    current_ = nullptr;
    program_ = kUnknown;
}

void GlStateCache::useProgram(unsigned int program) {
    if (program == program_ && current_)
        return;
    glUseProgram(program);
    program_ = program;
    current_ = &uniforms_[program];
}

void GlStateCache::bindVertexArray(unsigned int vao) {
    if (vao == vao_)
        return;
    glBindVertexArray(vao);
    vao_ = vao;
}

void GlStateCache::bindTexture2D(unsigned int texture) {
    if (texture == texture_)
        return;
    glBindTexture(GL_TEXTURE_2D, texture);
    texture_ = texture;
}

void GlStateCache::frontFace(unsigned int mode) {
    if (mode == frontFace_)
        return;
    glFrontFace(mode);
    frontFace_ = mode;
}

void GlStateCache::bindUniformBlock(unsigned int buffer, std::uint32_t offset, std::uint32_t size) {
    if (buffer == uniformBuffer_ && offset == uniformOffset_ && size == uniformSize_)
        return;
    glBindBufferRange(GL_UNIFORM_BUFFER, 0, buffer, static_cast<GLintptr>(offset),
                      static_cast<GLsizeiptr>(size));
    uniformBuffer_ = buffer;
    uniformOffset_ = offset;
    uniformSize_ = size;
}

void GlStateCache::bindArrayBuffer(unsigned int buffer) {
    if (buffer == arrayBuffer_)
        return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    arrayBuffer_ = buffer;
}

void GlStateCache::enable(unsigned int capability, bool on) {
    const std::size_t slot = capability == GL_DEPTH_TEST  ? 0
                             : capability == GL_BLEND     ? 1
                             : capability == GL_CULL_FACE ? 2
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
    if (switches_[3] == want)
        return;
    switches_[3] = want;
    glDepthMask(on ? GL_TRUE : GL_FALSE);
}

bool GlStateCache::changed(int location, const void* value, std::size_t words) {
    if (location < 0 || !current_)
        return location >= 0;
    const auto index = static_cast<std::size_t>(location);
    if (index >= current_->size())
        current_->resize(index + 1);
    Slot& slot = (*current_)[index];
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
