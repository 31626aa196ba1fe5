#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng {

// The GL state the renderer sets many times a frame, remembered so a call that would set what
// is already set is not made: the bound program, vertex array, array buffer, textures of units
// 0 to 3, the uniform block range, the front face, the culled face, the depth test and its
// function, blending and its function, face culling, the scissor test and box, the depth mask,
// the viewport, the clear colour, and each program's uniform values. In the browser every GL
// call goes through JavaScript and the browser's checks, so a frame of hundreds of repeated
// calls costs the main thread. Needs the current context.
// The state is carried across frames: whoever else sets GL state in between (another cache, a
// debug panel) must be followed by `forget`. A cache that was not the last one to `beginFrame`
// on this thread forgets by itself. Uniform values live in their program, which only the owner
// of this cache sets, so they are kept until `forgetUniforms`.
class GlStateCache {
  public:
    GlStateCache() = default;
    ~GlStateCache();
    GlStateCache(const GlStateCache&) = delete;
    GlStateCache& operator=(const GlStateCache&) = delete;

    void beginFrame();
    // Other code changed GL state: bindings and switches are unknown again (uniforms are kept).
    void forget();
    // After programs were made or deleted: their ids may be reused.
    void forgetUniforms();

    void useProgram(unsigned int program);
    void bindVertexArray(unsigned int vao);
    // GL_TEXTURE0 + unit, unit 0 to kUnits - 1.
    static constexpr int kUnits = 4;
    void activeTexture(int unit);
    // Binds to the active unit.
    void bindTexture2D(unsigned int texture);
    // Binds to `unit`, leaving the active unit as it was (unit 0 when that was unknown).
    void bindTexture2D(int unit, unsigned int texture);
    void frontFace(unsigned int mode);
    void cullFace(unsigned int mode);
    void depthFunc(unsigned int func);
    // glBlendFuncSeparate.
    void blendFunc(unsigned int srcRgb, unsigned int dstRgb, unsigned int srcAlpha,
                   unsigned int dstAlpha);
    void bindArrayBuffer(unsigned int buffer);
    // A range of a uniform buffer at binding point 0 (offset and size in bytes).
    void bindUniformBlock(unsigned int buffer, std::uint32_t offset, std::uint32_t size);
    // The generic GL_UNIFORM_BUFFER binding (a range bind sets it too).
    void bindUniformBuffer(unsigned int buffer);
    // GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE or GL_SCISSOR_TEST on or off (other capabilities
    // go straight to GL).
    void enable(unsigned int capability, bool on);
    void depthMask(bool on);
    void viewport(int x, int y, int width, int height);
    void scissor(int x, int y, int width, int height);
    void clearColor(float r, float g, float b, float a);

    // Uniforms of the program in use (`useProgram`). Location -1 is no uniform: nothing is sent.
    void uniform1i(int location, int v);
    void uniform1f(int location, float v);
    void uniform2f(int location, float x, float y);
    void uniform3f(int location, float x, float y, float z);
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
    // True when `value` differs from `kept`, which then holds it (`known` false: always).
    template <typename T>
    static bool differs(T& kept, bool& known, const T& value);

    static constexpr unsigned int kUnknown = 0xFFFFFFFFu;
    unsigned int program_ = kUnknown;
    unsigned int vao_ = kUnknown;
    int activeUnit_ = -1;
    std::array<unsigned int, kUnits> textures_{kUnknown, kUnknown, kUnknown, kUnknown};
    unsigned int frontFace_ = kUnknown;
    unsigned int cullFace_ = kUnknown;
    unsigned int depthFunc_ = kUnknown;
    std::array<unsigned int, 4> blendFunc_{};
    bool blendFuncKnown_ = false;
    unsigned int arrayBuffer_ = kUnknown;
    unsigned int uniformBuffer_ = kUnknown;  // the generic binding
    unsigned int rangeBuffer_ = kUnknown;    // the range at point 0
    std::uint32_t uniformOffset_ = 0, uniformSize_ = 0;
    std::array<int, 4> viewport_{}, scissor_{};
    bool viewportKnown_ = false, scissorKnown_ = false;
    std::array<float, 4> clearColor_{};
    bool clearColorKnown_ = false;
    // Depth test, blending, culling, scissor test, depth mask: 0 off, 1 on, 2 unknown.
    std::array<std::uint8_t, 5> switches_{2, 2, 2, 2, 2};
    std::unordered_map<unsigned int, std::vector<Slot>> uniforms_;
    std::vector<Slot>* current_ = nullptr;  // the slots of program_
};

}  // namespace eng
