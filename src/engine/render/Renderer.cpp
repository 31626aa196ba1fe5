/*
 * Draws a scene frame: sky, opaque meshes in scene order, translucent meshes back to front,
 * particles, then the UI. render() chooses the drawing size and, where needed, has drawFrame()
 * draw into an offscreen target that it then copies to the window. Visible renderers become draw
 * items, neighbouring items become runs, and their uniform blocks are collected on the CPU and
 * uploaded once before the first mesh is drawn. Meshes, textures and the world's programs are made
 * on first use and kept. When an opaque UI image hides the whole area, the world is skipped.
 * init() has to succeed before the first render().
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string_view>

#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Material.h"
#include "engine/MeshRenderer.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/ShaderGlobals.h"
#include "engine/render/Gl.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shaders.h"
#include "engine/render/Wireframe.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"

namespace eng {

namespace {

// Uploads a picture with its mipmap chain made here by 2 x 2 averaging: the driver's
// glGenerateMipmap builds a shader on first use, which on a software driver costs more
// start-up time than every picture's chain made on the CPU.
void uploadWithMipmaps(const png::Picture& picture) {
    // Fills whatever texture is bound on the active unit. The chain has to reach 1x1 for the
    // mipmap filter to accept the texture: a 5x3 picture gets levels of 2x1 and 1x1.
    int w = picture.width;
    int h = picture.height;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 picture.rgba.data());
    std::vector<std::uint8_t> level = picture.rgba;
    std::vector<std::uint8_t> next;
    for (int mip = 1; w > 1 || h > 1; ++mip) {
        const int nw = std::max(1, w / 2);
        const int nh = std::max(1, h / 2);
        next.assign(static_cast<std::size_t>(nw) * static_cast<std::size_t>(nh) * 4, 0);
        for (int y = 0; y < nh; ++y) {
            // The clamp matters when one side has already shrunk to 1: both sample rows are then
            // row 0, which is simply averaged with itself. With an odd side the last row is left
            // out, so a height of 3 uses rows 0 and 1.
            const int y0 = std::min(2 * y, h - 1);
            const int y1 = std::min(2 * y + 1, h - 1);
            for (int x = 0; x < nw; ++x) {
                const int x0 = std::min(2 * x, w - 1);
                const int x1 = std::min(2 * x + 1, w - 1);
                for (int c = 0; c < 4; ++c) {
                    const auto at = [&](int px, int py) {
                        return static_cast<int>(
                            level[(static_cast<std::size_t>(py) * static_cast<std::size_t>(w) +
                                   static_cast<std::size_t>(px)) *
                                      4 +
                                  static_cast<std::size_t>(c)]);
                    };
                    // Adding 2 before dividing rounds to nearest: samples 1, 1, 0, 0 give 4 / 4 =
                    // 1. Four samples of 255 give 1022 / 4 = 255, so the result fits a byte.
                    const int sum = at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1);
                    next[(static_cast<std::size_t>(y) * static_cast<std::size_t>(nw) +
                          static_cast<std::size_t>(x)) *
                             4 +
                         static_cast<std::size_t>(c)] = static_cast<std::uint8_t>((sum + 2) / 4);
                }
            }
        }
        glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     next.data());
        // The level just made becomes the source of the next one, and the old buffer is reused for
        // it.
        level.swap(next);
        w = nw;
        h = nh;
    }
}

const Vec3 kLightDirection = glm::normalize(Vec3(0.35f, 0.85f, -0.45f));

// The material properties the shaders read, interned once.
const PropertyId kGradientTopColor("_GradientTopColor");
const PropertyId kGradientBottomColor("_GradientBottomColor");
const PropertyId kBottomLine("_BottomLine");
const PropertyId kTopLine("_TopLine");
const PropertyId kFillColor("_FillColor");
const PropertyId kRimColor("_RimColor");
const PropertyId kFillRimColor("_FillRimColor");
const PropertyId kOpacity("_Opacity");
const PropertyId kGloss("_Gloss");
const PropertyId kColor("_Color");
const PropertyId kFillAmount("_FillAmount");

Color colorOr(const Material& m, PropertyId id, const Color& fallback) {
    return m.getColor(id, fallback);
}

// The lighting globals' names, made once: their lookups take a std::string, and names this
// long would otherwise be built on the heap every frame.
const std::string& shadowColorName() {
    static const std::string name = Renderer::kShadowColorGlobal;
    return name;
}
const std::string& lightmapOpacityName() {
    static const std::string name = Renderer::kLightmapOpacityGlobal;
    return name;
}
const std::string& shadowFalloffName() {
    static const std::string name = Renderer::kShadowFalloffGlobal;
    return name;
}

void setColor(GlStateCache& gl, int location, const Color& c) {
    gl.uniform4f(location, c.r, c.g, c.b, c.a);
}

Mat3 translate2(const Vec2& t) {
    Mat3 m(1.0f);
    // glm indexes columns first, so m[2] is the translation column.
    m[2] = Vec3(t, 1.0f);
    return m;
}

Mat3 scale2(const Vec2& s) {
    Mat3 m(1.0f);
    m[0][0] = s.x;
    m[1][1] = s.y;
    return m;
}

// A positive angle turns +x towards +y.
Mat3 rotate2(float radians) {
    Mat3 m(1.0f);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    m[0] = {c, s, 0.0f};
    m[1] = {-s, c, 0.0f};
    return m;
}

// The clips of the animation states, made in code: a pose offset in the animated object's
// own space, as a function of time. Unknown states stand still.
Mat4 clipPose(const std::string& state, float t) {
    if (state == "idle") {
        // A bob of 0.03 units up and down, 0.7 times a second, so one cycle takes about 1.4 s.
        const float bob = 0.03f * std::sin(t * glm::two_pi<float>() * 0.7f);
        return glm::translate(Mat4(1.0f), Vec3(0.0f, bob, 0.0f));
    }
    if (state == "fire") {
        // A kick back with every shot (one every 0.1 s), easing forward again.
        const float phase = t * 10.0f - std::floor(t * 10.0f);
        // Falls from 1 at the shot to 0 just before the next one. At t = 0.05 the phase is 0.5 and
        // the kick 0.25, which gives a shift of -0.015 along z and a width of 1.005.
        const float kick = (1.0f - phase) * (1.0f - phase);
        return glm::translate(Mat4(1.0f), Vec3(0.0f, 0.0f, -0.06f * kick)) *
               glm::scale(Mat4(1.0f), Vec3(1.0f + 0.02f * kick, 1.0f - 0.03f * kick, 1.0f));
    }
    if (state == "fly") {
        const float bob = 0.05f * std::sin(t * glm::two_pi<float>() * 2.0f);
        // The tilt is applied first and the bob second, so the object rises along its untilted y
        // axis.
        return glm::translate(Mat4(1.0f), Vec3(0.0f, bob, 0.0f)) *
               glm::rotate(Mat4(1.0f), glm::radians(12.0f), Vec3(1.0f, 0.0f, 0.0f));
    }
    return Mat4(1.0f);
}

}  // namespace

Renderer::Renderer() = default;

// Deletes GL objects, so the context they were made in must still be current.
Renderer::~Renderer() {
    releaseTarget();
    // Vertices and triangle indices belong to the arenas deleted below; a mesh owns no more than
    // the edge buffer that makeEdges() may have given it.
    for (auto& [name, m] : meshes_) {
        if (m.valid && m.edgeIbo)
            glDeleteBuffers(1, &m.edgeIbo);
    }
    for (MeshArena& a : arenas_) {
        glDeleteVertexArrays(1, &a.vao);
        glDeleteBuffers(1, &a.vbo);
        glDeleteBuffers(1, &a.ibo);
    }
    for (auto& [name, t] : textures_) {
        if (t)
            glDeleteTextures(1, &t);
    }
    if (atlasTexture_)
        glDeleteTextures(1, &atlasTexture_);
    // init() makes these four objects together, so one check stands for all of them.
    if (unitQuadVao_) {
        glDeleteVertexArrays(1, &unitQuadVao_);
        glDeleteBuffers(1, &unitQuadVbo_);
        glDeleteVertexArrays(1, &dynamicVao_);
        glDeleteBuffers(1, &dynamicVbo_);
    }
    if (drawBuffer_)
        glDeleteBuffers(1, &drawBuffer_);
    for (unsigned int p : {meshProgram_, backgroundProgram_, particleProgram_, uiProgram_}) {
        if (p)
            glDeleteProgram(p);
    }
}

// Makes only the UI's program; those of the world wait for makeWorldPrograms(). A failing UI
// program is the one thing that makes this return false, while a missing font is logged and merely
// leaves the texts out.
bool Renderer::init(std::string& error) {
    using namespace shader_source;
    uiProgram_ = programs_.program(kUiVertex, kUiFragment, error);
    if (!uiProgram_)
        return false;
    auto u = [](unsigned int p, const char* n) { return glGetUniformLocation(p, n); };
    uu_ = {u(uiProgram_, "uViewport"), u(uiProgram_, "uTexture"), u(uiProgram_, "uAtlas"),
           u(uiProgram_, "uTexture2"), u(uiProgram_, "uTexture3")};

    // The unit square as two triangles. drawBackground() draws these six vertices, and the UI
    // batch gets the same buffer.
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    glGenVertexArrays(1, &unitQuadVao_);
    glGenBuffers(1, &unitQuadVbo_);
    gl_.bindVertexArray(unitQuadVao_);
    gl_.bindArrayBuffer(unitQuadVbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);

    ui_.init(gl_, unitQuadVbo_);
    glyphQuads_.reserve(64);
    // The particles' quads (position, colour, uv) from a stream buffer, laid out once.
    glGenVertexArrays(1, &dynamicVao_);
    glGenBuffers(1, &dynamicVbo_);
    gl_.bindVertexArray(dynamicVao_);
    gl_.bindArrayBuffer(dynamicVbo_);
    glEnableVertexAttribArray(0);
    // Nine floats to a vertex: position at 0, colour at 3, uv at 7. drawParticles() fills its
    // scratch buffer in this order, so the two must change together.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 9 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 9 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 9 * sizeof(float),
                          reinterpret_cast<void*>(7 * sizeof(float)));
    // With no vertex array bound, later element buffer bindings cannot land in the particles' one
    // by accident.
    gl_.bindVertexArray(0);
    groups_.reserve(16);
    particleRuns_.reserve(16);

    // The glyph atlas stays on unit 1, so pictures on unit 0 come and go without it.
    glGenTextures(1, &atlasTexture_);
    gl_.activeTexture(1);
    gl_.bindTexture2D(atlasTexture_);
    // GL's default minifying filter wants mipmaps. The atlas has a single level and would count as
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.activeTexture(0);

    std::string fontError;
    fontReady_ = font_.loadDefault(fontError);
    if (!fontReady_)
        Log::error("texts are not drawn: " + fontError);
    return true;
}

// All or nothing: after a failure meshProgram_ is 0, which drawFrame() takes as the sign to draw
// no world.
bool Renderer::makeWorldPrograms() {
    using namespace shader_source;
    // Set before anything can fail, so a broken shader is tried and logged once instead of on each
    // frame.
    worldProgramsTried_ = true;
    std::string error;
    meshProgram_ = programs_.program(kMeshVertex, kMeshFragment, error);
    // Each program is made only if the one before it succeeded. `error` thus keeps the first
    // failure, and testing particleProgram_ alone tells whether all three exist.
    backgroundProgram_ =
        meshProgram_ ? programs_.program(kBackgroundVertex, kBackgroundFragment, error) : 0;
    particleProgram_ =
        backgroundProgram_ ? programs_.program(kParticleVertex, kParticleFragment, error) : 0;
    if (!particleProgram_) {
        for (unsigned int* p : {&meshProgram_, &backgroundProgram_}) {
            if (*p)
                glDeleteProgram(*p);
            *p = 0;
        }
        Log::error("the world is not drawn: " + error);
        // GL may hand a deleted program's name out again, and uniform values remembered under the
        // old one would then be wrong.
        gl_.forgetUniforms();
        return false;
    }
    auto u = [](unsigned int p, const char* n) { return glGetUniformLocation(p, n); };
    mu_ = {u(meshProgram_, "uViewProjection"), u(meshProgram_, "uCameraPosition"),
           u(meshProgram_, "uLightDirection"), u(meshProgram_, "uTexture"),
           u(meshProgram_, "uSkyTop"),         u(meshProgram_, "uSkyBottom"),
           u(meshProgram_, "uSkyLines"),       u(meshProgram_, "uSkyFrame"),
           u(meshProgram_, "uFogRange"),       u(meshProgram_, "uShadowColor"),
           u(meshProgram_, "uLighting")};
    // Each draw's block is a range of one buffer filled once a frame, bound at point 0.
    const unsigned int block = glGetUniformBlockIndex(meshProgram_, "Draw");
    glUniformBlockBinding(meshProgram_, block, 0);
    GLint blockSize = 0;
    glGetActiveUniformBlockiv(meshProgram_, block, GL_UNIFORM_BLOCK_DATA_SIZE, &blockSize);
    GLint alignment = 16;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    blockBytes_ = static_cast<std::size_t>(std::max(blockSize, GLint(0)));
    // At least 16, the size of a Vec4, because writeBlock() turns the aligned byte offsets into
    // Vec4 indices.
    blockAlignment_ = std::max<std::size_t>(16, static_cast<std::size_t>(alignment));
    // The shader's own block size decides how many objects one draw can take; with 256-byte
    // objects, a block of 16384 bytes would hold 64. At least 1, since planRuns() advances by this
    // number.
    objectsPerBlock_ = std::max<std::size_t>(1, blockBytes_ / sizeof(DrawObject));
    if (!drawBuffer_)
        glGenBuffers(1, &drawBuffer_);
    // Zero makes the next uploadBlocks() allocate storage.
    drawBufferBytes_ = 0;
    bu_ = {u(backgroundProgram_, "uTop"), u(backgroundProgram_, "uBottom"),
           u(backgroundProgram_, "uLines")};
    pu_ = {u(particleProgram_, "uViewProjection"), u(particleProgram_, "uRound")};
    gl_.forgetUniforms();
    return true;
}

// Finds a mesh by name or builds and uploads it, and returns null when there is none. Draw items
// and lastMesh_ keep the returned pointer, so the entries of meshes_ must stay where they are
// while others are added.
const Renderer::GpuMesh* Renderer::mesh(const std::string& name) {
    // Neighbours in scene order mostly share a mesh (a ring's parts): its name is compared,
    // not hashed again.
    if (lastMesh_ && name == lastMeshName_)
        return lastMesh_;
    auto it = meshes_.find(name);
    if (it != meshes_.end()) {
        if (!it->second.valid)
            return nullptr;
        lastMeshName_ = name;
        lastMesh_ = &it->second;
        return lastMesh_;
    }
    // The entry is added before the mesh is made. If making it fails, the entry stays invalid, and
    // later calls return null without trying or logging again.
    GpuMesh& g = meshes_[name];
    const std::optional<MeshData> data = MeshLibrary::make(name);
    if (!data) {
        Log::error("no mesh named " + Log::quoted(name) + "; its renderers are not drawn");
        return nullptr;
    }
    // Meshes share a few arrays, so drawing one after another binds no other array.
    const std::size_t vertices = data->vertices.size();
    const std::size_t indices = data->indices.size();
    // Only the newest arena is tried, so room left in earlier ones is not used again. A mesh
    // larger than the usual capacity gets an arena of its own size.
    if (arenas_.empty() || arenas_.back().vertices + vertices > arenas_.back().vertexCapacity ||
        arenas_.back().indices + indices > arenas_.back().indexCapacity)
        addArena(std::max(vertices, kArenaVertices), std::max(indices, kArenaIndices));
    MeshArena& a = arenas_.back();
    // Indices are shifted by the vertices already in the arena: behind 100 vertices, index 0
    // becomes 100. The draw calls then need no base vertex.
    std::vector<std::uint32_t> rebased(data->indices);
    for (std::uint32_t& index : rebased)
        index += static_cast<std::uint32_t>(a.vertices);
    // Binding the vertex array also brings in its element buffer, which the second upload below
    // writes to.
    gl_.bindVertexArray(a.vao);
    gl_.bindArrayBuffer(a.vbo);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(a.vertices * sizeof(Vertex)),
                    static_cast<GLsizeiptr>(vertices * sizeof(Vertex)), data->vertices.data());
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER,
                    static_cast<GLintptr>(a.indices * sizeof(std::uint32_t)),
                    static_cast<GLsizeiptr>(indices * sizeof(std::uint32_t)), rebased.data());
    g.vao = a.vao;
    g.ibo = a.ibo;
    g.firstVertex = static_cast<std::uint32_t>(a.vertices);
    // A byte offset, as glDrawElements takes it. It has to be read before the arena's counters
    // move on.
    g.indexOffset = a.indices * sizeof(std::uint32_t);
    a.vertices += vertices;
    a.indices += indices;
    gl_.bindVertexArray(0);
    g.indexCount = static_cast<int>(data->indices.size());
    // The farthest vertex from the z axis, which writeMaterial() passes on for map materials. A
    // mesh without any extent in x and y gets 1 instead of 0.
    float r = 0.0f;
    for (const Vertex& v : data->vertices)
        r = std::max(r, glm::length(Vec2(v.position.x, v.position.y)));
    g.radiusXY = r > 0.0f ? r : 1.0f;
    g.valid = true;
    return &g;
}

// Reserves storage without contents; mesh() fills it piece by piece. The new vertex array is left
// bound, and mesh() binds it again anyway.
void Renderer::addArena(std::size_t vertexCapacity, std::size_t indexCapacity) {
    MeshArena a;
    a.vertexCapacity = vertexCapacity;
    a.indexCapacity = indexCapacity;
    glGenVertexArrays(1, &a.vao);
    glGenBuffers(1, &a.vbo);
    glGenBuffers(1, &a.ibo);
    gl_.bindVertexArray(a.vao);
    gl_.bindArrayBuffer(a.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity * sizeof(Vertex)), nullptr,
                 GL_STATIC_DRAW);
    // Done while the vertex array is bound, which records the element buffer. Drawing later needs
    // no more than the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, a.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indexCapacity * sizeof(std::uint32_t)), nullptr,
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    arenas_.push_back(a);
}

// Builds a mesh's line indices the first time it is drawn as wireframe. Later calls return at
// once, as do those for names that mesh() has not placed. The mesh data is not kept after the
// upload, so it is made again here.
void Renderer::makeEdges(const std::string& name) {
    auto it = meshes_.find(name);
    if (it == meshes_.end() || !it->second.valid || it->second.edgeIbo)
        return;
    const std::optional<MeshData> data = MeshLibrary::make(name);
    if (!data)
        return;
    GpuMesh& g = it->second;
    std::vector<std::uint32_t> lines =
        wireframe::edgeIndices(data->indices, static_cast<std::uint32_t>(data->vertices.size()));
    // The edges use the arena's vertices, so they need the same shift as the triangles got in
    // mesh().
    for (std::uint32_t& index : lines)
        index += g.firstVertex;
    glGenBuffers(1, &g.edgeIbo);
    // The element buffer belongs to the bound vertex array: keep the triangles' one there.
    gl_.bindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.edgeIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(lines.size() * sizeof(std::uint32_t)), lines.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    g.edgeCount = static_cast<int>(lines.size());
}

// A 0 in the table marks a picture that could not be had. Dropping those entries makes texture()
// look on the disk again, while loaded pictures stay.
void Renderer::forgetMissingTextures() {
    std::erase_if(textures_, [](const auto& entry) { return entry.second == 0; });
}

// Gives the GL texture of a picture, loading it on first use, or 0 for "draw as plain colour".
unsigned int Renderer::texture(const std::string& name) {
    if (name.empty())
        return 0;
    auto it = textures_.find(name);
    if (it != textures_.end())
        return it->second;
    // This adds a 0 entry straight away, and each early return below leaves it there. A missing or
    // broken picture therefore costs one look at the disk, until forgetMissingTextures() clears
    // it.
    unsigned int& id = textures_[name];
    if (textureDir_.empty())
        return 0;
    // "sky" and "sky.png" read the same file, though each name gets an entry of its own. A name of
    // just ".png" counts as having no extension.
    const bool hasExtension = name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    png::Picture picture;
    std::string error;
    const std::string path = textureDir_ + "/" + name + (hasExtension ? "" : ".png");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return 0;  // not a picture we have: drawn as plain colour
    if (!png::readFile(path, picture, error)) {
        Log::error("picture " + Log::quoted(name) + " is drawn as plain colour: " + error);
        return 0;
    }
    glGenTextures(1, &id);
    // Binds on the active unit. init() and uploadAtlas() go back to unit 0 after working on unit
    // 1, so the atlas is not replaced here.
    gl_.bindTexture2D(id);
    uploadWithMipmaps(picture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return id;
}

Mat4 Renderer::viewMatrix(const GameObject* camera) {
    Mat4 world;
    if (camera) {
        // Built from position and rotation alone, so a scale on the camera object does not distort
        // the view.
        world = glm::translate(Mat4(1.0f), camera->position()) * glm::mat4_cast(camera->rotation());
    } else {
        // The view used without a camera. drawFrame() repeats this position for the shader's
        // camera position, so both must change together.
        world = glm::translate(Mat4(1.0f), Vec3(0.0f, 3.0f, -6.0f)) *
                glm::mat4_cast(quatFromEuler({15.0f, 0.0f, 0.0f}));
    }
    // The camera looks along its local +z; GL's view space looks along -z.
    return glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

// An inactive camera, or one under an inactive parent, counts as none, and the fixed view takes
// over.
const GameObject* Renderer::camera(const Scene& scene) const {
    const GameObject* camera = scene.find(cameraName);
    return camera && camera->activeInHierarchy() ? camera : nullptr;
}

// Uses the viewport of the frame being drawn, or of the last one between frames. The aspect falls
// back to 1 when there is no height to divide by.
Mat4 Renderer::viewProjection(const Scene& scene) const {
    const float aspect = viewport_.height > 0 ? static_cast<float>(viewport_.width) /
                                                    static_cast<float>(viewport_.height)
                                              : 1.0f;
    return glm::perspective(glm::radians(fieldOfView), aspect, nearPlane, farPlane) *
           viewMatrix(camera(scene));
}

// Gives the pixel a world point falls on, counted from the top left, or nothing when it is outside
// the view. In an 800x600 viewport filling its window, an ndc of (0.5, 0.5) gives x = 600 and 450
// from the bottom, so the result is (600, 150).
std::optional<Vec2> Renderer::screenPoint(const Scene& scene, const Vec3& world) const {
    const Vec4 clip = viewProjection(scene) * Vec4(world, 1.0f);
    // At or behind the camera w is not positive, and dividing by it would mirror the point into
    // view.
    if (clip.w <= 1e-6f)
        return std::nullopt;
    const Vec3 ndc = Vec3(clip) / clip.w;
    if (std::abs(ndc.x) > 1.0f || std::abs(ndc.y) > 1.0f || std::abs(ndc.z) > 1.0f)
        return std::nullopt;
    const float x = static_cast<float>(viewport_.x) +
                    (ndc.x * 0.5f + 0.5f) * static_cast<float>(viewport_.width);
    const float yUp = static_cast<float>(viewport_.y) +
                      (ndc.y * 0.5f + 0.5f) * static_cast<float>(viewport_.height);
    return Vec2(x, static_cast<float>(drawableHeight_) - yUp);
}

// A positive renderScale is used as given, within the limits below. Otherwise large windows shrink
// to about kFullSizePixels: four times as many pixels give sqrt(1/4) = 0.5, the root because both
// sides are scaled.
float Renderer::scaleFor(int drawableWidth, int drawableHeight) const {
    float s = renderScale;
    if (!(s > 0.0f)) {
        const double pixels = static_cast<double>(drawableWidth) * drawableHeight;
        s = pixels > kFullSizePixels ? static_cast<float>(std::sqrt(kFullSizePixels / pixels))
                                     : 1.0f;
    }
    // The lower limit wins over the pixel budget, so a very large window can still be drawn with
    // more than kFullSizePixels.
    return std::clamp(s, kMinRenderScale, 1.0f);
}

// With a renderScale chosen by hand, the multisampling asked for is kept. In automatic mode it is
// dropped once the window has more than kMultisampledPixels; the count is that of the window, not
// of the scaled frame.
int Renderer::samplesFor(int drawableWidth, int drawableHeight) const {
    if (renderScale > 0.0f)
        return std::max(0, multisamples);
    const double pixels = static_cast<double>(drawableWidth) * drawableHeight;
    return pixels > kMultisampledPixels ? 0 : std::max(0, multisamples);
}

// Draws either straight into the window or into the scaled target, which is then copied over. Both
// ways end with viewport_ and drawableHeight_ in window pixels.
void Renderer::render(Scene& scene, int drawableWidth, int drawableHeight) {
    gl_.beginFrame();
    const float s = scaleFor(drawableWidth, drawableHeight);
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(drawableWidth) * s)));
    const int h =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(drawableHeight) * s)));
    // Below zero means not asked yet. GL_SAMPLES speaks of the bound framebuffer, so it is read
    // before the offscreen target is bound.
    if (windowSamples_ < 0) {
        GLint samples = 0;
        glGetIntegerv(GL_SAMPLES, &samples);
        windowSamples_ = samples;
    }
    // The window's own buffer serves a full-size frame with its own multisampling, and a
    // window with multisampling of its own is drawn at full size (GLES blits into no
    // multisampled buffer).
    const bool sameSize = w == drawableWidth && h == drawableHeight;
    const int samples = samplesFor(drawableWidth, drawableHeight);
    if (drawableWidth <= 0 || drawableHeight <= 0 || windowSamples_ > 0 ||
        (sameSize && samples <= 0)) {
        drawFrame(scene, drawableWidth, drawableHeight);
        return;
    }
    if (!ensureTarget(w, h, samples)) {
        drawFrame(scene, drawableWidth, drawableHeight);
        return;
    }
    // From here to the end of drawFrame() the viewport, the pixel scale and the height are those
    // of the smaller target, so the UI is laid out for its pixels.
    glBindFramebuffer(GL_FRAMEBUFFER, target_.drawFbo);
    drawFrame(scene, w, h);
    // Blits obey the scissor, and one left on would cut the copied picture.
    gl_.enable(GL_SCISSOR_TEST, false);
    if (target_.resolveFbo) {
        // Multisampled pixels resolve at the same size; only a plain buffer can be scaled.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, target_.drawFbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target_.resolveFbo);
        glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER,
                      target_.resolveFbo ? target_.resolveFbo : target_.drawFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // This is where the frame is stretched from w x h to the window, with linear filtering.
    glBlitFramebuffer(0, 0, w, h, 0, 0, drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT,
                      GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Queries about the frame (screenPoint, viewport) speak of the drawable's pixels.
    drawableHeight_ = drawableHeight;
    viewport_ = Letterbox::fit(drawableWidth, drawableHeight);
}

// Keeps the target while size and sample count stay the same. A request that failed is remembered
// as well, so it is not tried and logged again until one of them changes.
bool Renderer::ensureTarget(int width, int height, int samples) {
    if (target_.drawFbo && target_.width == width && target_.height == height &&
        target_.samples == samples)
        return true;
    if (target_.failed && target_.width == width && target_.height == height &&
        target_.samples == samples)
        return false;
    releaseTarget();
    target_.width = width;
    target_.height = height;
    // Stores the samples asked for, not the number the driver allows. The comparison above would
    // otherwise fail on each frame where the two differ and rebuild the target.
    target_.samples = samples;
    GLint most = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    const int used = std::min(samples, static_cast<int>(most));
    // Makes a renderbuffer of the target's size and leaves it bound; a sample count of 0 gives
    // plain storage.
    auto buffer = [&](GLenum format, int n) {
        unsigned int rb = 0;
        glGenRenderbuffers(1, &rb);
        glBindRenderbuffer(GL_RENDERBUFFER, rb);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, n, format, width, height);
        return rb;
    };
    glGenFramebuffers(1, &target_.drawFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.drawFbo);
    target_.color = buffer(GL_RGBA8, used);
    target_.depth = buffer(GL_DEPTH_COMPONENT24, used);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target_.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target_.depth);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Only a multisampled target needs a second, plain buffer to resolve into. render() takes a
    // resolveFbo of 0 as the sign to copy from drawFbo directly.
    if (ok && used > 0) {
        glGenFramebuffers(1, &target_.resolveFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, target_.resolveFbo);
        target_.resolveColor = buffer(GL_RGBA8, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  target_.resolveColor);
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        Log::error("the scaled drawing buffer cannot be made; drawing at full size");
        // releaseTarget() wipes the whole record, so the failed request has to be written into it
        // again.
        releaseTarget();
        target_.width = width;
        target_.height = height;
        target_.samples = samples;
        target_.failed = true;
    }
    return ok;
}

// Skips names that are 0, so it also works on a target that is empty or half made.
void Renderer::releaseTarget() {
    const unsigned int buffers[] = {target_.color, target_.depth, target_.resolveColor};
    const unsigned int fbos[] = {target_.drawFbo, target_.resolveFbo};
    for (unsigned int b : buffers) {
        if (b)
            glDeleteRenderbuffers(1, &b);
    }
    for (unsigned int f : fbos) {
        if (f)
            glDeleteFramebuffers(1, &f);
    }
    target_ = ScaledTarget{};
}

// Draws into whichever framebuffer is bound. The order of the steps matters: the cover search
// needs the viewport and pixel scale, sorting needs all groups complete, and the blocks must be
// uploaded before the first mesh draw.
void Renderer::drawFrame(Scene& scene, int drawableWidth, int drawableHeight) {
    stats_ = Stats{};
    stats_.drawnWidth = drawableWidth;
    stats_.drawnHeight = drawableHeight;
    drawableHeight_ = drawableHeight;
    viewport_ = Letterbox::fit(drawableWidth, drawableHeight);
    // With no area to draw in, the frame ends here: nothing is cleared and the particles are not
    // advanced.
    if (viewport_.width <= 0 || viewport_.height <= 0)
        return;
    // Screen pixels to one reference unit: an area twice as high as the reference gives 2.
    pixelScale_ = static_cast<float>(viewport_.height) / UiLayout::kReferenceHeight;

    // Bars only where the game area leaves room for them; the scissor keeps the game's clear
    // inside it.
    const bool bars = viewport_.x != 0 || viewport_.y != 0 || viewport_.width != drawableWidth ||
                      viewport_.height != drawableHeight;
    if (bars) {
        // Clears obey the scissor, so it is off while the whole buffer is painted black and on
        // again for the game's own clear.
        gl_.enable(GL_SCISSOR_TEST, false);
        gl_.viewport(0, 0, drawableWidth, drawableHeight);
        gl_.clearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        gl_.scissor(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
        gl_.enable(GL_SCISSOR_TEST, true);
    }
    gl_.viewport(viewport_.x, viewport_.y, viewport_.width, viewport_.height);
    gl_.clearColor(clearColor.r, clearColor.g, clearColor.b, 1.0f);
    // glClear leaves the depth buffer alone while depth writes are off.
    gl_.depthMask(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    cover_ = skipCovered ? findCover(scene) : nullptr;
    // Without a cover the UI is drawn from its first node on. With one, drawUiNode() holds back
    // images and texts until it comes to the cover.
    coverReached_ = cover_ == nullptr;
    stats_.covered = cover_ != nullptr;
    // The world's programs are made for the first frame that shows the world, or on a covered
    // frame after the first one: the first frame (a loading screen) does not wait for them,
    // and the frame where the cover goes does not either.
    if (!worldProgramsTried_ && (!cover_ || drewAFrame_))
        makeWorldPrograms();
    // Also false when the world's programs could not be made; the UI is drawn all the same.
    const bool world = !cover_ && meshProgram_ != 0;
    drewAFrame_ = true;

    // Camera
    const GameObject* camera = this->camera(scene);
    const Mat4 view = viewMatrix(camera);
    const Vec3 cameraPosition = camera ? camera->position() : Vec3(0.0f, 3.0f, -6.0f);
    const Mat4 viewProjection = this->viewProjection(scene);

    // The camera's own components may change how its view is drawn.
    hooks_.clear();
    CameraDrawState drawState;
    // Starts from the renderer's own setting on each frame, so what a hook changes lasts for one
    // frame.
    drawState.wireframe = wireframe;
    if (camera) {
        for (const auto& c : camera->components()) {
            auto* hook = dynamic_cast<CameraDrawHook*>(c.get());
            if (hook && c->isActiveAndEnabled())
                hooks_.push_back(hook);
        }
    }
    // The hooks are gathered before the first is called, and the same list serves onPostRender()
    // after the particles.
    for (CameraDrawHook* hook : hooks_)
        hook->onPreRender(drawState);
    drawingWireframe_ = drawState.wireframe;

    // Animated models: the pose of each playing animator, applied about its object.
    poses_.clear();
    for (const Animator* a : scene.liveComponents<Animator>()) {
        if (!a->isActiveAndEnabled() || a->state().empty())
            continue;
        // Undoing the object's world matrix, posing and applying it again gives a matrix in world
        // space. For a child with world matrix W * L, the product becomes W * pose * L, so the
        // whole subtree moves with the animated object.
        const Mat4 world = a->gameObject()->worldMatrix();
        poses_.push_back(
            {a->gameObject(), world * clipPose(a->state(), a->clipTime()) * glm::inverse(world)});
    }

    // Gather what is visible.
    static const std::vector<MeshRenderer*> kNone;
    // An empty list stands in when no world is drawn, so the steps below run unchanged and find
    // nothing.
    const std::vector<MeshRenderer*>& shown = world ? scene.liveComponents<MeshRenderer>() : kNone;
    opaque_.clear();
    translucent_.clear();
    groups_.clear();
    // Room for every renderer, shown or not (pooled objects wait hidden): the lists do not
    // grow while more of them come into play.
    const std::size_t all = world ? scene.components<MeshRenderer>().size() : 0;
    opaque_.reserve(all);
    translucent_.reserve(all);
    pieces_.reserve(all);
    const Material* background = nullptr;
    for (const MeshRenderer* r : shown) {
        if (!r->visible() || !r->material)
            continue;
        const ShaderKind kind = shaderKindOf(r->material->shader);
        // A background is not a mesh to draw: its material colours the sky. With several visible
        // ones, the last in the list wins.
        if (kind == ShaderKind::Background) {
            background = r->material.get();
            continue;
        }
        const GpuMesh* m = mesh(r->mesh);
        if (!m)
            continue;
        // Needs the entry that mesh() has just made, since the edges are shifted to its place in
        // the arena.
        if (drawingWireframe_)
            makeEdges(r->mesh);
        Mat4 model = r->gameObject()->worldMatrix();
        if (!poses_.empty())
            model = posed(r->gameObject()) * model;
        // model[3] is the object's origin in the world. View space looks along -z, so the sign is
        // turned to make depth grow away from the camera.
        const float depth = -(view * model[3]).z;
        // Fading an object whose material is opaque moves it to the translucent list as soon as
        // its fade drops below 0.999, so that it gets blended.
        const bool clear = kind == ShaderKind::Glass || kind == ShaderKind::Particles ||
                           r->material->color.a < 0.999f || r->fade < 0.999f;
        // Opaque items are not sorted and need no group; -1 makes a translucent item sort by its
        // own depth.
        const int group = clear && r->batchAsGroup ? groupOf(m, r->material.get(), depth) : -1;
        (clear ? translucent_ : opaque_)
            .push_back({r, m, model, depth, kind, group, glm::determinant(Mat3(model)) > 0.0f});
    }
    // Back to front; a group sorts as one piece at the depth of its farthest member.
    std::sort(translucent_.begin(), translucent_.end(),
              [this](const DrawItem& a, const DrawItem& b) {
                  const float da =
                      a.group >= 0 ? groups_[static_cast<std::size_t>(a.group)].depth : a.depth;
                  const float db =
                      b.group >= 0 ? groups_[static_cast<std::size_t>(b.group)].depth : b.depth;
                  if (da != db)
                      return da > db;
                  // Two groups at equal depth are told apart by index, so their members do not
                  // mix. Inside one group the farther member comes first.
                  if (a.group != b.group)
                      return a.group < b.group;
                  return a.depth > b.depth;
              });

    // Every draw's block, sent before the first one.
    pieces_.clear();
    blocks_.clear();
    // Opaque runs go in first, so opaquePieces_ splits the list into the two passes. Pieces point
    // into opaque_ and translucent_, which must not change from here until the last piece is
    // drawn.
    planRuns(opaque_);
    opaquePieces_ = pieces_.size();
    planRuns(translucent_);
    const bool meshes = world && uploadBlocks();

    // Drawn before the meshes, and its colours and lines are then handed to the mesh shader as
    // well.
    const Sky sky = world ? drawBackground(background) : Sky{};

    if (meshes) {
        gl_.useProgram(meshProgram_);
        setColor(gl_, mu_.skyTop, sky.top);
        setColor(gl_, mu_.skyBottom, sky.bottom);
        gl_.uniform2f(mu_.skyLines, sky.lineBottom, sky.lineTop);
        gl_.uniform2f(mu_.skyFrame, static_cast<float>(viewport_.y),
                      static_cast<float>(viewport_.height));
        gl_.uniform2f(mu_.fogRange, fogStart, fogEnd);
        gl_.uniformMatrix4fv(mu_.viewProjection, glm::value_ptr(viewProjection));
        gl_.uniform3f(mu_.cameraPosition, cameraPosition.x, cameraPosition.y, cameraPosition.z);
        gl_.uniform3f(mu_.lightDirection, kLightDirection.x, kLightDirection.y, kLightDirection.z);
        // Without the scene's values the light is as it always was: no tint, full ambient, hard.
        setColor(gl_, mu_.shadowColor,
                 ShaderGlobals::getColor(shadowColorName(), {1.0f, 1.0f, 1.0f, 1.0f}));
        gl_.uniform2f(mu_.lighting,
                      std::clamp(ShaderGlobals::getFloat(lightmapOpacityName(), 1.0f), 0.0f, 1.0f),
                      std::clamp(ShaderGlobals::getFloat(shadowFalloffName(), 0.0f), 0.0f, 1.0f));
        gl_.uniform1i(mu_.texture, 0);
    }
    gl_.activeTexture(0);
    // drawBackground() has switched depth test and culling off, and the UI of the previous frame
    // did the same, so the mesh state is set in full here.
    gl_.enable(GL_DEPTH_TEST, true);
    gl_.depthFunc(GL_LEQUAL);
    gl_.enable(GL_CULL_FACE, true);
    gl_.cullFace(GL_BACK);
    gl_.enable(GL_BLEND, false);
    gl_.depthMask(true);
    // Scene order: the parts of a ring stand side by side in it, and the order stays the
    // same from run to run, so coplanar faces always resolve alike.
    if (meshes) {
        for (std::size_t i = 0; i < opaquePieces_; ++i)
            drawPiece(pieces_[i]);
    }
    gl_.enable(GL_BLEND, true);
    gl_.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent pieces are still tested against the opaque ones but write no depth, so they do
    // not hide what is drawn after them.
    gl_.depthMask(false);
    // Back to front: only neighbours in that order are drawn together.
    for (std::size_t i = opaquePieces_; meshes && i < pieces_.size();) {
        // Collects all pieces of one run. A run too long for one block comes in several pieces,
        // and for glass the far sides of all of them must be drawn before the first near side.
        std::size_t end = i + 1;
        while (end < pieces_.size() && !pieces_[end].runStart)
            ++end;
        if (pieces_[i].first->kind == ShaderKind::Glass) {
            // The far side of glass first, so its inner walls show through.
            gl_.cullFace(GL_FRONT);
            for (std::size_t k = i; k < end; ++k)
                drawPiece(pieces_[k]);
            gl_.cullFace(GL_BACK);
        }
        for (std::size_t k = i; k < end; ++k)
            drawPiece(pieces_[k]);
        i = end;
    }
    stats_.meshes = static_cast<int>(opaque_.size() + translucent_.size());
    stats_.translucent = static_cast<int>(translucent_.size());

    // Particles advance once for each frame of the scene's clock, even when the same frame is
    // drawn twice. They also advance behind a cover, where they are not drawn.
    if (&scene != particleScene_ || scene.clock().frameCount() != particleFrame_) {
        particleScene_ = &scene;
        particleFrame_ = scene.clock().frameCount();
        particles_.step(scene, scene.clock().deltaTime());
    }
    if (world)
        drawParticles(view, viewProjection);
    for (CameraDrawHook* hook : hooks_)
        hook->onPostRender(drawState);
    drawingWireframe_ = false;

    // The UI has no depth: what is drawn later lies on top. Mirrored elements must show as well,
    // hence no culling.
    gl_.enable(GL_DEPTH_TEST, false);
    gl_.enable(GL_CULL_FACE, false);
    drawUi(scene);
    gl_.depthMask(true);
    gl_.enable(GL_SCISSOR_TEST, false);
}

// Walks from the object up to its root and takes the first pose found. With animators nested in
// each other, the nearest one counts and the poses are not combined. Identity when there is none.
Mat4 Renderer::posed(const GameObject* object) const {
    for (const GameObject* o = object; o; o = o->parent()) {
        for (const Pose& p : poses_) {
            if (p.object == o)
                return p.matrix;
        }
    }
    return Mat4(1.0f);
}

Renderer::Sky Renderer::drawBackground(const Material* material) {
    Color top = defaultGradientTop;
    Color bottom = defaultGradientBottom;
    float lineBottom = 0.0f;
    float lineTop = 1.0f;
    if (material) {
        top = colorOr(*material, kGradientTopColor, top);
        bottom = colorOr(*material, kGradientBottomColor, bottom);
        // The material gives the lines in reference units. Dividing by the reference height makes
        // them fractions of the area, so half that height becomes 0.5.
        lineBottom = material->getFloat(kBottomLine, 0.0f) / UiLayout::kReferenceHeight;
        lineTop =
            material->getFloat(kTopLine, UiLayout::kReferenceHeight) / UiLayout::kReferenceHeight;
    }
    // With the depth test off nothing is written to the depth buffer either, so the sky cannot
    // hide a mesh.
    gl_.enable(GL_DEPTH_TEST, false);
    gl_.enable(GL_BLEND, false);
    gl_.enable(GL_CULL_FACE, false);
    gl_.useProgram(backgroundProgram_);
    setColor(gl_, bu_.top, top);
    setColor(gl_, bu_.bottom, bottom);
    gl_.uniform2f(bu_.lines, lineBottom, lineTop);
    gl_.bindVertexArray(unitQuadVao_);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++stats_.drawCalls;
    return {top, bottom, lineBottom, lineTop};
}

// Cuts a list into runs of neighbours that can share a draw, without reordering it, and writes the
// uniform block of each piece.
void Renderer::planRuns(const std::vector<DrawItem>& items) {
    for (std::size_t i = 0; i < items.size();) {
        std::size_t end = i + 1;
        while (end < items.size() && sameRun(items[end - 1], items[end]))
            ++end;
        // One lookup serves the run, because sameRun() lets in only items whose materials name the
        // same texture.
        const unsigned int tex = texture(items[i].renderer->material->texture);
        // A run longer than a block holds is drawn in pieces, in its order.
        for (std::size_t first = i; first < end; first += objectsPerBlock_) {
            // With 64 objects to a block, a run of 150 becomes pieces of 64, 64 and 22. Only the
            // first has runStart set, which is how the translucent pass finds where a run ends.
            const std::size_t last = std::min(end, first + objectsPerBlock_);
            pieces_.push_back({&items[first], items.data() + last,
                               writeBlock(items, first, last, tex), tex, first == i});
        }
        i = end;
    }
}

// Appends the objects from first up to, but not including, last to blocks_ and returns the byte
// offset at which they start.
std::uint32_t Renderer::writeBlock(const std::vector<DrawItem>& items, std::size_t first,
                                   std::size_t last, unsigned int texture) {
    static_assert(sizeof(DrawObject) % sizeof(Vec4) == 0);
    // Rounds up to the alignment GL demands for a bound range: with 272 bytes used and an
    // alignment of 256, (272 + 255) / 256 * 256 gives 512.
    const std::size_t offset =
        (blocks_.size() * sizeof(Vec4) + blockAlignment_ - 1) / blockAlignment_ * blockAlignment_;
    const std::size_t count = last - first;
    const std::size_t words = count * sizeof(DrawObject) / sizeof(Vec4);
    blocks_.resize(offset / sizeof(Vec4) + words, Vec4(0.0f));
    // Taken after the resize, which may have moved the storage.
    Vec4* out = blocks_.data() + offset / sizeof(Vec4);

    DrawObject o{};
    // Looks back across the start of the block, so a material run that was cut by the block size
    // treats its normals alike on both sides of the cut.
    bool afterSame = first > 0 && sameMaterialRun(items[first - 1], items[first]);
    for (std::size_t k = first; k < last; ++k) {
        const DrawItem& d = items[k];
        const bool beforeSame = k + 1 < items.size() && sameMaterialRun(d, items[k + 1]);
        // Neighbours of one material share its values (a map part's picture space is its
        // parent's, which its run shares too).
        if (k == first || !afterSame) {
            // o carries its values over from the object before. A new block starts with an empty
            // one, so its first object is written in full even in the middle of a material run.
            writeMaterial(d, o);
            o.flags[1] = texture ? 1 : 0;
        }
        o.model = d.model;
        // Meshes in a run of one material turn their normals in the shader; a lone mesh
        // takes its normal matrix from here.
        const bool shared = afterSame || beforeSame;
        // Moved on only after the old value has been used for both the material and the normals of
        // this object.
        afterSame = beforeSame;
        o.flags[2] = shared ? 1 : 0;
        if (!shared) {
            // The inverse transpose keeps normals perpendicular to their surface under uneven
            // scaling. For shared meshes the inverse is not worked out, and flags[2] tells the
            // shader so.
            const Mat3 normal = glm::transpose(glm::inverse(Mat3(d.model)));
            for (int c = 0; c < 3; ++c)
                o.normal[c] = Vec4(normal[c], 0.0f);
        }
        // Set for each object, so neighbours with one material can fade separately.
        o.extra = Vec4(std::clamp(d.renderer->fade, 0.0f, 1.0f), 0.0f, 0.0f, 0.0f);
        std::memcpy(out, &o, sizeof o);
        out += sizeof(DrawObject) / sizeof(Vec4);
    }
    return static_cast<std::uint32_t>(offset);
}

// Translates a material into the fields of the shader's block, with a fallback for each property
// it does not set. The kind numbers are a contract with the mesh shader, so both sides must change
// together.
void Renderer::writeMaterial(const DrawItem& item, DrawObject& o) const {
    const Material& m = *item.renderer->material;
    const ShaderKind kind = item.kind;
    int kindId = 0;
    Color color = m.color;
    Color color2{0.0f};
    Vec4 params{0.0f};
    Mat4 mapSpace(1.0f);
    switch (kind) {
        case ShaderKind::Glass: {
            kindId = 1;
            color = colorOr(m, kFillColor, m.color);
            // The rim colour is looked up in three steps: _RimColor, then _FillRimColor, then a
            // pale blue.
            color2 = colorOr(m, kRimColor, colorOr(m, kFillRimColor, {0.9f, 0.95f, 1.0f, 1.0f}));
            // Without an explicit opacity, the fill colour's alpha is used when it is below 0.999,
            // and 0.7 otherwise, so glass with an opaque colour still lets things show through.
            params = {m.getFloat(kOpacity, color.a < 0.999f ? color.a : 0.7f),
                      m.getFloat(kGloss, 1.0f), 0.0f, 0.0f};
            break;
        }
        case ShaderKind::Obstacle:
            kindId = 2;
            color = colorOr(m, kColor, m.color);
            color2 = colorOr(m, kFillColor, {0.62f, 0.88f, 1.0f, 1.0f});
            params = {std::clamp(m.getFloat(kFillAmount, 0.0f), 0.0f, 1.0f), 0, 0, 0};
            break;
        case ShaderKind::Map: {
            kindId = 3;
            color2 = {1.0f, 1.0f, 1.0f, 0.35f};
            const GameObject* parent = item.renderer->gameObject()->parent();
            // Leads from world space into the parent's, so the parts under one parent share one
            // picture across them. Without a parent it stays the identity, which is world space.
            if (parent)
                mapSpace = glm::inverse(parent->worldMatrix());
            params = {item.mesh->radiusXY, 0, 0, 0};
            break;
        }
        case ShaderKind::Road:
            kindId = 5;
            color2 = colorOr(m, kRimColor, colorOr(m, kFillRimColor, {1.0f, 1.0f, 1.0f, 0.4f}));
            break;
        case ShaderKind::Unlit:
        case ShaderKind::Particles:
            kindId = 6;
            break;
        case ShaderKind::Gradient:
            kindId = 7;
            color = colorOr(m, kGradientTopColor, m.color);
            color2 = colorOr(m, kGradientBottomColor, m.color);
            break;
        // Other kinds keep kind 0 with the material's plain colour.
        default:
            break;
    }
    o.color = color;
    o.color2 = color2;
    o.params = params;
    o.flags[0] = kindId;
    o.mapSpace = mapSpace;
}

// Sends the blocks of the frame in one go. Returns false when makeWorldPrograms() has not left a
// buffer and block size to use, and then no mesh is drawn.
bool Renderer::uploadBlocks() {
    if (!drawBuffer_ || blockBytes_ == 0)
        return false;
    const std::size_t used = blocks_.size() * sizeof(Vec4);
    gl_.bindUniformBuffer(drawBuffer_);
    // A block is bound at its full size, so the last one needs room past what it writes.
    const std::size_t needed = used + blockBytes_;
    if (needed > drawBufferBytes_) {
        // At least doubles, so a slowly growing scene does not reallocate on each frame. The old
        // contents are lost, which does not matter since the blocks are sent in full below.
        drawBufferBytes_ = std::max(needed, drawBufferBytes_ * 2);
        glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(drawBufferBytes_), nullptr,
                     GL_DYNAMIC_DRAW);
    }
    if (used > 0)
        glBufferSubData(GL_UNIFORM_BUFFER, 0, static_cast<GLsizeiptr>(used), blocks_.data());
    return true;
}

void Renderer::drawPiece(const Piece& piece) {
    const DrawItem& item = *piece.first;
    // Binds the piece's own range; writeBlock() has already aligned its offset as GL requires.
    gl_.bindUniformBlock(drawBuffer_, piece.offset, static_cast<std::uint32_t>(blockBytes_));
    // Only a textured piece samples its unit: an untextured one draws with whatever is bound.
    if (piece.texture)
        gl_.bindTexture2D(piece.texture);
    // The view mirrors z, so faces that wind counter-clockwise in the model show clockwise;
    // a mirrored model flips that once more.
    gl_.frontFace(item.unmirrored ? GL_CW : GL_CCW);
    const int count = static_cast<int>(piece.last - piece.first);
    issueDraw(item, count);
    if (count > 1)
        stats_.instancedMeshes += count;
}

// Finds the group with this mesh and material or adds one, and keeps the depth of its farthest
// member. That depth is final only once all renderers have been gathered, so sorting has to wait
// until then.
int Renderer::groupOf(const GpuMesh* mesh, const Material* material, float depth) {
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        Group& g = groups_[i];
        if (g.mesh == mesh && g.material == material) {
            g.depth = std::max(g.depth, depth);
            return static_cast<int>(i);
        }
    }
    groups_.push_back({mesh, material, depth});
    return static_cast<int>(groups_.size() - 1);
}

bool Renderer::sameMaterialRun(const DrawItem& a, const DrawItem& b) const {
    // A map part reads its parent's space: only parts of one parent draw together. Edges
    // have their own buffer: one at a time.
    if (a.kind == ShaderKind::Map &&
        a.renderer->gameObject()->parent() != b.renderer->gameObject()->parent())
        return false;
    // Mirrored and unmirrored models cannot share a draw, because the front face is set once for a
    // piece.
    return instancing && !drawingWireframe_ && a.mesh == b.mesh &&
           a.renderer->material == b.renderer->material && a.kind == b.kind &&
           a.unmirrored == b.unmirrored;
}

// Map parts of different parents can still share a draw through the second test: they are no
// material run, so writeBlock() writes each its own mapSpace.
bool Renderer::sameRun(const DrawItem& a, const DrawItem& b) const {
    if (sameMaterialRun(a, b))
        return true;
    // Other materials ride along, each object with its own; glass keeps to one, as its far
    // sides are all drawn before its near ones.
    return instancing && !drawingWireframe_ && a.mesh == b.mesh && a.kind != ShaderKind::Glass &&
           b.kind != ShaderKind::Glass &&
           a.renderer->material->texture == b.renderer->material->texture &&
           a.unmirrored == b.unmirrored;
}

// Draws one piece with its block and texture already bound. In wireframe mode the run tests join
// nothing, so a piece is a single object there and the line draw needs no instances.
void Renderer::issueDraw(const DrawItem& item, int instances) {
    gl_.bindVertexArray(item.mesh->vao);
    if (drawingWireframe_ && item.mesh->edgeIbo) {
        // GLES has no polygon mode: the edges go through an index buffer of their own, and
        // the triangles' buffer is put back into the vertex array afterwards.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, item.mesh->edgeIbo);
        glDrawElements(GL_LINES, item.mesh->edgeCount, GL_UNSIGNED_INT, nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, item.mesh->ibo);
        ++stats_.wireframeMeshes;
    } else if (instances > 1) {
        // The mesh's indices are one stretch of the arena's buffer; GL takes the byte offset to it
        // in the form of a pointer.
        glDrawElementsInstanced(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(item.mesh->indexOffset), instances);
    } else {
        glDrawElements(GL_TRIANGLES, item.mesh->indexCount, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(item.mesh->indexOffset));
    }
    ++stats_.drawCalls;
}

void Renderer::drawParticles(const Mat4& view, const Mat4& viewProjection) {
    if (particles_.emitters().empty())
        return;
    // The first two rows of the view matrix are the camera's right and up axes in world space, so
    // quads built from them face the camera.
    const Vec3 right{view[0][0], view[1][0], view[2][0]};
    const Vec3 up{view[0][1], view[1][1], view[2][1]};
    // Every emitter's quads in one upload; neighbours of one shape are one draw (in their
    // order, so they blend as drawn one by one).
    scratch_.clear();
    particleRuns_.clear();
    for (const auto& [system, e] : particles_.emitters()) {
        if (e.particles.empty())
            continue;
        // Counted in vertices of nine floats, as glDrawArrays wants it; two particles make 12
        // vertices, or 108 floats.
        const int first = static_cast<int>(scratch_.size() / 9);
        for (const ParticleSimulator::Particle& p : e.particles) {
            // Full strength for the first 70 % of a particle's life, then fading evenly to 0: at
            // 85 % it is (0.85 - 0.7) / 0.3 = 0.5.
            const float fade = 1.0f - std::clamp((p.age / p.life - 0.7f) / 0.3f, 0.0f, 1.0f);
            // Half the size along each turned axis, since the corners lie on both sides of the
            // centre.
            const float c = std::cos(p.angle) * p.size * 0.5f;
            const float s = std::sin(p.angle) * p.size * 0.5f;
            const Vec3 ax = right * c + up * s;
            // Particles that are not round are drawn at 0.6 of their height.
            const Vec3 ay = (e.round ? up * c - right * s : (up * c - right * s) * 0.6f);
            const Vec3 corners[4] = {p.position - ax - ay, p.position + ax - ay,
                                     p.position + ax + ay, p.position - ax + ay};
            const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            // Two triangles with corners 0 and 2 in common, six vertices to a particle.
            for (const int k : {0, 1, 2, 0, 2, 3}) {
                scratch_.insert(scratch_.end(),
                                {corners[k].x, corners[k].y, corners[k].z, p.color.r, p.color.g,
                                 p.color.b, p.color.a * fade, uvs[k].x, uvs[k].y});
            }
        }
        const int count = static_cast<int>(scratch_.size() / 9) - first;
        // A run can simply grow, because the new vertices follow directly on its last one;
        // emitters without particles are skipped and leave no gap.
        if (!particleRuns_.empty() && particleRuns_.back().round == e.round)
            particleRuns_.back().count += count;
        else
            particleRuns_.push_back({first, count, e.round});
        stats_.particles += static_cast<int>(e.particles.size());
    }
    if (particleRuns_.empty())
        return;
    gl_.useProgram(particleProgram_);
    gl_.uniformMatrix4fv(pu_.viewProjection, glm::value_ptr(viewProjection));
    // The depth test is still on from the mesh pass, so opaque meshes hide particles behind them,
    // while particles write no depth themselves.
    gl_.enable(GL_BLEND, true);
    gl_.depthMask(false);
    gl_.enable(GL_CULL_FACE, false);
    gl_.bindVertexArray(dynamicVao_);
    gl_.bindArrayBuffer(dynamicVbo_);
    // Replacing the whole storage lets the driver hand out fresh memory instead of waiting for
    // draws that still read the old vertices.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)),
                 scratch_.data(), GL_STREAM_DRAW);
    for (const ParticleRun& run : particleRuns_) {
        gl_.uniform1i(pu_.round, run.round ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
        ++stats_.drawCalls;
    }
}

// Brings the GL atlas up to date with the font's copy. It has to run after the layout that may add
// glyphs and before the quads using them are drawn.
void Renderer::uploadAtlas() {
    const Font::RowBand band = font_.takeChangedRows();
    // The band runs from first up to, but not including, end, so an empty band means no new
    // glyphs. The first upload happens regardless, as the texture has no storage before it.
    if (atlasUploaded_ && band.first >= band.end)
        return;
    gl_.activeTexture(1);
    gl_.bindTexture2D(atlasTexture_);
    // Texels are one byte here, and GL's default of 4 would expect padded rows for widths not
    // divisible by 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (!atlasUploaded_) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, Font::kAtlasSize, Font::kAtlasSize, 0, GL_RED,
                     GL_UNSIGNED_BYTE, font_.atlas().data());
        atlasUploaded_ = true;
    } else {
        // Only the rows new glyphs went into: the atlas is a megabyte, a glyph a few rows.
        glTexSubImage2D(
            GL_TEXTURE_2D, 0, 0, band.first, Font::kAtlasSize, band.end - band.first, GL_RED,
            GL_UNSIGNED_BYTE,
            font_.atlas().data() + static_cast<std::size_t>(band.first) * Font::kAtlasSize);
    }
    ++stats_.atlasUploads;
    // Back to unit 0, where texture() expects to bind its pictures.
    gl_.activeTexture(0);
}

void Renderer::drawUi(Scene& scene) {
    gl_.useProgram(uiProgram_);
    gl_.uniform2f(uu_.viewport, static_cast<float>(viewport_.width),
                  static_cast<float>(viewport_.height));
    gl_.uniform1i(uu_.texture, 0);
    gl_.uniform1i(uu_.atlas, 1);
    gl_.uniform1i(uu_.texture2, 2);
    gl_.uniform1i(uu_.texture3, 3);
    // Bound again for each frame, so the glyphs find the atlas on unit 1 whatever was bound there
    // before.
    gl_.bindTexture2D(1, atlasTexture_);
    gl_.enable(GL_BLEND, true);
    gl_.blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Pixels are counted from the lower left corner of the game area, not of the window; the GL
    // viewport adds the bars' offset.
    const Mat3 toPixels = scale2(Vec2(pixelScale_));
    for (const GameObject* root : uiRoots(scene))
        drawUiNode(root, UiLayout::referenceRect(), toPixels, pixelScale_);
    // Draws what is still waiting in the batch. Quads are collected across all roots, so nothing
    // may change the GL state they rely on before this.
    stats_.drawCalls += ui_.flush(gl_, atlasTexture_);
}

// The UI objects without a parent, in scene order. The list is rebuilt when the scene or its
// structure version changes, so adding or removing objects must change that version; the raw
// pointers kept here depend on it.
const std::vector<const GameObject*>& Renderer::uiRoots(const Scene& scene) {
    if (&scene == uiRootsScene_ && scene.structureVersion() == uiRootsVersion_)
        return uiRoots_;
    uiRootsScene_ = &scene;
    uiRootsVersion_ = scene.structureVersion();
    uiRoots_.clear();
    for (const auto& object : scene.objects()) {
        if (!object->parent() && !object->isDestroyed() && object->getComponent<RectTransform>())
            uiRoots_.push_back(object.get());
    }
    return uiRoots_;
}

// Works out where an object lies on the screen, from its parent's placement. findCover() and
// drawUiNode() both use it and therefore agree on positions. On false the caller skips the object
// together with its children.
bool Renderer::placeUi(const GameObject* object, const UiRect& parentRect,
                       const Mat3& parentToPixels, float parentScale, UiPlacement& out) const {
    if (!object->activeSelf() || object->isDestroyed())
        return false;
    out.rect = UiLayout::place(parentRect, object);
    out.toPixels = parentToPixels;
    out.scale = parentScale;
    if (const RectTransform* rt = object->getComponent<RectTransform>()) {
        const Vec3 s = object->localScale();
        // Most UI is upright: no angles to work out.
        const float turn = object->localRotation() == Quat(1.0f, 0.0f, 0.0f, 0.0f)
                               ? 0.0f
                               : glm::radians(object->localEulerAngles().z);
        // Read from right to left: the pivot goes to the origin, then scale, turn and the way
        // back. With the pivot at (100, 50) and a scale of 2, the point (110, 50) lands on (120,
        // 50).
        if (s != Vec3(1.0f) || turn != 0.0f) {
            const Vec2 pivot = out.rect.min + out.rect.size() * rt->pivot;
            out.toPixels = out.toPixels * translate2(pivot) * rotate2(turn) * scale2({s.x, s.y}) *
                           translate2(-pivot);
            // Text sizes and edge widths need a single number, so uneven scales are averaged: 4 x
            // 1 counts as 2.
            out.scale *= std::sqrt(std::abs(s.x * s.y));
        }
    }
    return out.scale > 1e-6f;  // scaled away: nothing of it or its children shows
}

// Filters out images that would leave no visible mark: nearly transparent ones, and those with a
// fill method whose amount is zero.
bool Renderer::drawsImage(const Image* image) const {
    return image && image->isActiveAndEnabled() && image->color.a > 0.002f &&
           !(image->fillMethod != Image::FillMethod::None && image->fillAmount <= 0.0f);
}

// Finds the last image in drawing order that hides the whole game area. Later roots replace
// earlier finds because they are drawn on top, and what lies before the final one need not be
// drawn.
const Image* Renderer::findCover(Scene& scene) {
    const Image* cover = nullptr;
    const Mat3 toPixels = scale2(Vec2(pixelScale_));
    for (const GameObject* root : uiRoots(scene)) {
        if (const Image* found = findCover(root, UiLayout::referenceRect(), toPixels, pixelScale_))
            cover = found;
    }
    return cover;
}

const Image* Renderer::findCover(const GameObject* object, const UiRect& parentRect,
                                 const Mat3& parentToPixels, float parentScale) {
    UiPlacement at;
    if (!placeUi(object, parentRect, parentToPixels, parentScale, at))
        return nullptr;
    const Image* cover = nullptr;
    const Image* image = object->getComponent<Image>();
    // Plain, fully opaque colour with square corners, upright, over every pixel of the area.
    if (drawsImage(image) && image->color.a >= 1.0f && image->cornerRadius <= 0.0f &&
        image->fillMethod == Image::FillMethod::None && image->sprite != "circle" &&
        at.toPixels[0][1] == 0.0f && at.toPixels[1][0] == 0.0f) {
        // The turn has been ruled out above, so two opposite corners describe the whole rectangle.
        // Their minimum and maximum are used because a negative scale swaps them.
        const Vec3 a = at.toPixels * Vec3(at.rect.min, 1.0f);
        const Vec3 b = at.toPixels * Vec3(at.rect.max, 1.0f);
        const float w = static_cast<float>(viewport_.width);
        const float h = static_cast<float>(viewport_.height);
        // The picture is read last, and only for a candidate: a sprite with one is no plain
        // colour.
        if (std::min(a.x, b.x) <= 0.0f && std::min(a.y, b.y) <= 0.0f && std::max(a.x, b.x) >= w &&
            std::max(a.y, b.y) >= h && texture(image->sprite) == 0)
            cover = image;
    }
    // Children are drawn after their parent and in this order, so a later find lies on top and
    // replaces the earlier one.
    for (const GameObject* child : object->children()) {
        if (const Image* found = findCover(child, at.rect, at.toPixels, at.scale))
            cover = found;
    }
    return cover;
}

void Renderer::drawUiNode(const GameObject* object, const UiRect& parentRect,
                          const Mat3& parentToPixels, float parentScale) {
    UiPlacement at;
    if (!placeUi(object, parentRect, parentToPixels, parentScale, at))
        return;
    const UiRect& rect = at.rect;
    const Mat3& toPixels = at.toPixels;
    const float scale = at.scale;

    const Image* image = object->getComponent<Image>();
    // The flag holds for the rest of the walk over the tree. Nodes before the cover are still
    // placed, since the cover may be among their children, but draw nothing; the cover itself is
    // drawn.
    if (image && image == cover_)
        coverReached_ = true;
    if (coverReached_ && drawsImage(image)) {
        const Vec2 half = rect.size() * 0.5f;
        if (half.x > 0.0f && half.y > 0.0f) {
            // Puts the origin at the middle of the rectangle, so the quad's corners are simply
            // plus and minus half its size.
            const Mat3 m = toPixels * translate2(rect.min + half);
            const bool circle = image->sprite == "circle";
            // "circle" is a shape and not a picture: no file is looked up, and the corner radius
            // becomes the smaller half side. Halves of 40 and 20 give a radius of 20.
            const unsigned int tex = circle ? 0 : texture(image->sprite);
            const float fill = image->fillMethod == Image::FillMethod::Horizontal ? 1.0f
                               : image->fillMethod == Image::FillMethod::Radial   ? 2.0f
                                                                                  : 0.0f;
            const Color& c = image->color;
            // The values follow the member order of UiBatch::Quad. 1 / scale is the size of one
            // screen pixel in reference units.
            const UiBatch::Quad quad{
                {m[0][0], m[0][1], m[1][0], m[1][1]},
                {m[2][0], m[2][1]},
                {-half.x, -half.y, half.x, half.y},
                {0.0f, 0.0f, 1.0f, 1.0f},
                {c.r, c.g, c.b, c.a},
                {half.x, half.y, circle ? std::min(half.x, half.y) : image->cornerRadius,
                 1.0f / scale},
                {UiBatch::kImage, fill, std::clamp(image->fillAmount, 0.0f, 1.0f),
                 tex ? 1.0f : 0.0f}};
            // A plain image samples nothing: it joins whatever run is open, and a run with no
            // picture has the glyph atlas on unit 0 too, so it shares the compiled shader state
            // of the texts, where no texture at all would make the driver build one more (a few
            // ms on a software rasteriser, at the first frame).
            ui_.add(quad, tex);
            ++stats_.uiImages;
        }
    }
    if (coverReached_)
        drawText(object, rect, toPixels, scale);
    // Children come after the object's own image and text, and so lie on top of them.
    for (const GameObject* child : object->children())
        drawUiNode(child, rect, toPixels, scale);
}

// Lays a caption out in screen pixels, converts it back to reference units around the middle of
// its rectangle, and queues the rim or shadow first and the letters last.
void Renderer::drawText(const GameObject* object, const UiRect& rect, const Mat3& toPixels,
                        float scale) {
    const Text* text = object->getComponent<Text>();
    if (!fontReady_ || !text || !text->isActiveAndEnabled() || text->text.empty() ||
        text->color.a <= 0.002f)
        return;
    // Glyphs are made at the size they have on screen, so they stay sharp: a font size of 40 at a
    // scale of 1.5 is laid out at 60 pixels, and toLocal brings lengths back by 1 / 1.5.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(text->fontSize * scale)));
    const float toLocal = 1.0f / scale;  // screen pixels to reference units
    // Read before the layout, because the layout itself may clear the atlas.
    const std::uint64_t clears = font_.atlasClears();
    font_.layout(text->text, pixelSize, rect.size().x * scale, layout_);
    // A full atlas was cleared for this text: the quads waiting in the batch read the glyphs
    // it held, which the GL texture still holds until it is uploaded again.
    if (clears != font_.atlasClears())
        stats_.drawCalls += ui_.flush(gl_, atlasTexture_);
    if (layout_.glyphs.empty())
        return;
    // Comes after the flush above, since older quads needed the former atlas, and before the new
    // glyphs are queued.
    uploadAtlas();

    const Vec2 center = (rect.min + rect.max) * 0.5f;
    // With 3 lines of height 50, ascender 40 and descender -10, the first baseline lies 100 * 0.5
    // - 15 = 35 pixels above the centre. The middle one is then at -15, and its line reaches from
    // 25 down to -25.
    const int lines = static_cast<int>(layout_.lineWidths.size());
    // Centre the block: the middle of ascender and descender of the middle line on the centre.
    const float firstBaseline =
        center.y + (static_cast<float>(lines - 1) * layout_.lineHeight * 0.5f -
                    (layout_.ascender + layout_.descender) * 0.5f) *
                       toLocal;
    glyphQuads_.clear();
    std::size_t line = 0;
    for (std::size_t g = 0; g < layout_.glyphs.size(); ++g) {
        while (line + 1 < layout_.lineStarts.size() &&
               static_cast<std::size_t>(layout_.lineStarts[line + 1]) <= g)
            ++line;
        const Font::Placed& p = layout_.glyphs[g];
        // Glyphs without a width, such as spaces, have nothing to draw.
        if (p.glyph->size.x <= 0.0f)
            continue;
        // Each line is aligned by its own width, not by that of the widest.
        const float width = layout_.lineWidths[line] * toLocal;
        float x0 = rect.min.x;
        if (text->align == Text::Align::Center)
            x0 = center.x - width * 0.5f;
        else if (text->align == Text::Align::Right)
            x0 = rect.max.x - width;
        // Kept relative to the centre, because the matrix used below moves the origin there.
        const Vec2 a = Vec2(x0, firstBaseline) + p.position * toLocal - center;
        const Vec2 b = a + p.glyph->size * toLocal;
        // The atlas' rows run top down: the glyph's bottom edge reads uvMax.y.
        glyphQuads_.push_back(
            {a, b, Vec4(p.glyph->uvMin.x, p.glyph->uvMax.y, p.glyph->uvMax.x, p.glyph->uvMin.y)});
    }
    if (glyphQuads_.empty())
        return;
    // The rim: the glyphs again, shifted out in eight directions, drawn first in the rim
    // colour. At least a screen pixel and a half, so it shows when small.
    const float rim = text->effectiveOutlineWidth() > 0.0f && text->outlineColor.a > 0.0f
                          ? std::max(text->effectiveOutlineWidth(), 1.5f * toLocal)
                          : 0.0f;
    // The diagonals use 0.7 for each axis, a length of about 0.99, so the rim is nearly equally
    // wide all round.
    static constexpr float kDirections[8][2] = {{1, 0},        {-1, 0},       {0, 1},
                                                {0, -1},       {0.7f, 0.7f},  {-0.7f, 0.7f},
                                                {0.7f, -0.7f}, {-0.7f, -0.7f}};
    const Vec2 center2 = (rect.min + rect.max) * 0.5f;
    const Mat3 m = toPixels * translate2(center2);
    if (rim > 0.0f) {
        // The rim, with a soft drop under it.
        const Color& o = text->outlineColor;
        // The rim takes on the text's alpha, so a caption that fades out takes its rim along.
        const Color rimColor{o.r, o.g, o.b, o.a * text->color.a};
        for (const auto& d : kDirections) {
            const Vec2 shift = Vec2(d[0], d[1]) * rim;
            for (const GlyphQuad& q : glyphQuads_)
                addGlyph(m, q.a + shift, q.b + shift, q.uv, rimColor);
        }
    } else {
        // A soft shadow under the caption.
        const float drop = std::max(2.0f, text->fontSize * 0.045f);
        // The drop is in reference units and lies inside the object's own transform, so the shadow
        // scales and turns with the caption. It is 4.5 at a font size of 100, and 2 at 40, where
        // the minimum applies.
        const Mat3 shadow = toPixels * translate2(center2 + Vec2(0.0f, -drop));
        const Color shadowColor{0.05f, 0.08f, 0.2f, 0.22f * text->color.a};
        for (const GlyphQuad& q : glyphQuads_)
            addGlyph(shadow, q.a, q.b, q.uv, shadowColor);
    }
    // The letters go in after every rim or shadow quad of the caption, so the rim of one glyph
    // does not cover its neighbour.
    for (const GlyphQuad& q : glyphQuads_)
        addGlyph(m, q.a, q.b, q.uv, text->color);
    ++stats_.texts;
}

// Queues one glyph as a quad between the corners a and b in the matrix' space.
void Renderer::addGlyph(const Mat3& toPixels, const Vec2& a, const Vec2& b, const Vec4& uv,
                        const Color& color) {
    const UiBatch::Quad quad{{toPixels[0][0], toPixels[0][1], toPixels[1][0], toPixels[1][1]},
                             {toPixels[2][0], toPixels[2][1]},
                             {a.x, a.y, b.x, b.y},
                             {uv.x, uv.y, uv.z, uv.w},
                             {color.r, color.g, color.b, color.a},
                             {0.0f, 0.0f, 0.0f, 1.0f},
                             {UiBatch::kGlyph, 0.0f, 0.0f, 1.0f}};
    // No picture is passed, as glyphs read the atlas, so captions can join the run that is open.
    ui_.add(quad, 0);
}

// Reads the lower left part of the bound framebuffer at the given size. Sides of zero or less give
// an empty picture.
png::Picture Renderer::readPixels(int drawableWidth, int drawableHeight) const {
    png::Picture picture;
    if (drawableWidth <= 0 || drawableHeight <= 0)
        return picture;
    picture.width = drawableWidth;
    picture.height = drawableHeight;
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(drawableWidth) *
                                  static_cast<std::size_t>(drawableHeight) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, drawableWidth, drawableHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    picture.rgba.resize(raw.size());
    const std::size_t stride = static_cast<std::size_t>(drawableWidth) * 4;
    for (int y = 0; y < drawableHeight; ++y) {
        // GL delivers rows from the bottom up and Picture wants the top one first, so row 0 of the
        // result is the last row read.
        std::copy_n(&raw[stride * static_cast<std::size_t>(drawableHeight - 1 - y)], stride,
                    &picture.rgba[stride * static_cast<std::size_t>(y)]);
    }
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4)
        picture.rgba[i] = 255;  // the frame is opaque whatever alpha the blending left
    return picture;
}

}  // namespace eng
