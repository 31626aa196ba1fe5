#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng {

// The GL state the renderer sets many times a frame, remembered so a call that would set what
// is already set is not made: the bound program, vertex array, array buffer and 2D texture,
// the uniform block range, the front face, depth test, blending, face culling, the depth mask, and
// each program's uniform values. In the browser every GL call goes through JavaScript and the
// browser's checks, so a frame of hundreds of repeated calls costs the main thread. Needs the
// current context. Bindings are forgotten at `beginFrame` (other code may bind in between frames);
// uniform values live in their program, which only the owner of this cache sets, so they are kept
// until `forgetUniforms`.
class GlStateCache {
  public:
    void beginFrame();
    // After programs were made or deleted: their ids may be reused.
    void forgetUniforms();

    void useProgram(unsigned int program);
    void bindVertexArray(unsigned int vao);
    // Unit 0, the only one the renderer uses.
    void bindTexture2D(unsigned int texture);
    void frontFace(unsigned int mode);
    void bindArrayBuffer(unsigned int buffer);
    // A range of a uniform buffer at binding point 0 (offset and size in bytes).
    void bindUniformBlock(unsigned int buffer, std::uint32_t offset, std::uint32_t size);
    // GL_DEPTH_TEST, GL_BLEND or GL_CULL_FACE on or off (other capabilities go straight to GL).
    void enable(unsigned int capability, bool on);
    void depthMask(bool on);

    // Uniforms of the program in use (`useProgram`). Location -1 is no uniform: nothing is sent.
    void uniform1i(int location, int v);
    void uniform1f(int location, float v);
    void uniform2f(int location, float x, float y);
    void uniform4f(int location, float x, float y, float z, float w);
    void uniformMatrix4fv(int location, const float* m);

  private:
    // A uniform's last value as sent, bit for bit (an int kept in a float's room).
    struct Slot {
        std::array<std::uint32_t, 16> words{};
        bool known = false;
    };
    // True when the value differs from the slot's, which then holds it.
    bool changed(int location, const void* value, std::size_t words);

    static constexpr unsigned int kUnknown = 0xFFFFFFFFu;
    unsigned int program_ = kUnknown;
    unsigned int vao_ = kUnknown;
    unsigned int texture_ = kUnknown;
    unsigned int frontFace_ = kUnknown;
    unsigned int arrayBuffer_ = kUnknown;
    unsigned int uniformBuffer_ = kUnknown;
    std::uint32_t uniformOffset_ = 0, uniformSize_ = 0;
    // Depth test, blending, culling, depth mask: 0 off, 1 on, 2 unknown.
    std::array<std::uint8_t, 4> switches_{2, 2, 2, 2};
    std::unordered_map<unsigned int, std::vector<Slot>> uniforms_;
    std::vector<Slot>* current_ = nullptr;  // the slots of program_
};

}  // namespace eng
