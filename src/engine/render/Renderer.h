#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/render/CameraHooks.h"
#include "engine/render/Font.h"
#include "engine/render/GlStateCache.h"
#include "engine/render/Particles.h"
#include "engine/render/Png.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/Shaders.h"
#include "engine/render/UiBatch.h"
#include "engine/render/Viewport.h"

namespace eng {

class Animator;
class GameObject;
class Image;
class MeshRenderer;
class Scene;
struct Material;
struct UiRect;

// Draws a scene with the current GLES 3 context: the background gradient, every visible
// MeshRenderer (opaque first, then translucent ones back to front), the particles and then
// the UI trees (objects with a RectTransform at their root) in hierarchy order. Models under
// an Animator move with the clip of its state ("idle" bobs, "fire" kicks back with each
// shot, "fly" leans forward); the clips only move what is drawn, never the objects.
class Renderer {
  public:
    struct Stats {
        int drawCalls = 0;
        int meshes = 0;
        int translucent = 0;
        int uiImages = 0;
        int texts = 0;
        int particles = 0;
        int wireframeMeshes = 0;  // meshes drawn as their edges
        int instancedMeshes = 0;  // meshes drawn in one call with others of their mesh
        int atlasUploads = 0;     // uploads of changed glyph atlas rows
        // An opaque UI picture over the whole game area (the loading screen) hid everything
        // that would be drawn before it, so none of that was drawn.
        bool covered = false;
        // Pixels the frame was drawn at (less than the drawable's under a render scale).
        int drawnWidth = 0;
        int drawnHeight = 0;
    };

    // The global lighting values (ShaderGlobals) the lit shaders read: a colour that tints
    // the side turned from the light, how much of the ambient light there is (0..1), and
    // how far the light wraps round (0 a hard terminator, 1 fully soft).
    static constexpr const char* kShadowColorGlobal = "_GlobalShadowColor";
    static constexpr const char* kLightmapOpacityGlobal = "_GlobalLightmapOpacity";
    static constexpr const char* kShadowFalloffGlobal = "_GlobalShadowFalloff";

    // The camera: the scene object of this name; without one, a default view of the road.
    std::string cameraName = "Main Camera";
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearPlane = 0.1f;
    float farPlane = 500.0f;
    Color clearColor{0.42f, 0.66f, 0.98f, 1.0f};
    Color defaultGradientTop{0.40f, 0.62f, 1.0f, 1.0f};
    Color defaultGradientBottom{0.80f, 0.90f, 1.0f, 1.0f};
    // Distance fog, in metres from the camera.
    float fogStart = 40.0f;
    float fogEnd = 120.0f;
    // Draw meshes as their triangle edges. Components of the camera (CameraDrawHook) may
    // switch it for their camera's view alone.
    bool wireframe = false;
    // Neighbours in drawing order that share a mesh and a material (the parts of a ring, the
    // fragments of a burst) go to the GPU in one instanced call.
    bool instancing = true;
    // What an opaque UI picture over the whole game area hides (the world and the UI drawn
    // before it) is not drawn at all (Stats::covered). Off, everything is drawn: the picture
    // is the same either way.
    bool skipCovered = true;

    // Fill: the frame is drawn at this fraction of the drawable's width and height (0.25 .. 1)
    // into a buffer of the renderer's, with `multisamples` samples per pixel, and scaled up
    // into the window's buffer. A window whose own buffer is multisampled is drawn straight
    // into, at full size, as is a full-size frame without multisampling.
    // 0 or less: automatic, by the drawable's pixels (measured in software GL, where fill is
    // the cost): up to kMultisampledPixels, full size with `multisamples`; above that no
    // multisampling (it doubles a frame's cost, and dense screens hide the steps), at full
    // size up to kFullSizePixels and at the scale that keeps to them beyond.
    float renderScale = 1.0f;
    // Samples per pixel of the renderer's buffer (0: none; at most the driver's most).
    int multisamples = 4;
    static constexpr double kMultisampledPixels = 540.0 * 960.0;
    static constexpr double kFullSizePixels = 1080.0 * 1920.0;
    static constexpr float kMinRenderScale = 0.25f;
    // The scale and the samples per pixel a frame of this drawable is drawn with.
    float scaleFor(int drawableWidth, int drawableHeight) const;
    int samplesFor(int drawableWidth, int drawableHeight) const;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current context. Returns false with a reason when the UI's shaders cannot be
    // made; a missing font is not fatal (texts are then skipped, and the reason is logged).
    // The world's shaders are made when they are first needed (a frame showing the world, or
    // a covered frame after the first); if they cannot be made the world is not drawn and the
    // reason is logged once.
    bool init(std::string& error);
    // Linked shader programs are kept in DIR and loaded from there by later runs
    // (ProgramCache); set before init(). Unset, they are compiled every run.
    void setProgramCacheDirectory(std::string dir) { programs_ = ProgramCache(std::move(dir)); }
    // Pictures named by materials and sprites are read from DIR/NAME.png.
    void setTextureDirectory(std::string dir) { textureDir_ = std::move(dir); }
    // Pictures that were missing from the texture directory are looked for again at their
    // next use (call once new files are there; a miss is otherwise kept for good).
    void forgetMissingTextures();
    // Whether the named picture draws as a picture (false: as plain colour); loads it.
    bool hasTexture(const std::string& name) { return texture(name) != 0; }

    // Draws one frame into the drawable: bars outside the 9:16 game area.
    void render(Scene& scene, int drawableWidth, int drawableHeight);
    const Stats& stats() const { return stats_; }
    // Other code set GL state since the last frame (the renderer keeps what it set across
    // frames and sets only what differs).
    void forgetGlState() { gl_.forget(); }
    const Viewport& viewport() const { return viewport_; }
    Font& font() { return font_; }

    // The drawable's pixels as they are now (rows top first).
    png::Picture readPixels(int drawableWidth, int drawableHeight) const;

    // Camera matrices of a camera object (Unity's convention: it looks along its local +z).
    static Mat4 viewMatrix(const GameObject* camera);
    // The scene's camera as the last frame drew it: its object (null: the default view),
    // and projection times view for the viewport of that frame.
    const GameObject* camera(const Scene& scene) const;
    Mat4 viewProjection(const Scene& scene) const;
    // Where a world point shows in the last frame's drawable, in pixels with rows top first
    // (as readPixels has them); nothing when it is outside the view (behind the camera, past
    // the far plane or beside the game area).
    std::optional<Vec2> screenPoint(const Scene& scene, const Vec3& world) const;

  private:
    // A mesh's place in its arena: the arena's array and index buffer, where its vertices
    // start and where its indices (already counted from the arena's first vertex) start.
    struct GpuMesh {
        unsigned int vao = 0;
        unsigned int ibo = 0;
        std::uint32_t firstVertex = 0;
        std::size_t indexOffset = 0;  // bytes
        int indexCount = 0;
        unsigned int edgeIbo = 0;  // made at the first wireframe frame
        int edgeCount = 0;
        float radiusXY = 1.0f;
        bool valid = false;
    };
    // Vertex and index buffers that many meshes share, one vertex array over them.
    struct MeshArena {
        unsigned int vao = 0, vbo = 0, ibo = 0;
        std::size_t vertices = 0, indices = 0;  // in use
        std::size_t vertexCapacity = 0, indexCapacity = 0;
    };
    static constexpr std::size_t kArenaVertices = 1 << 16;
    static constexpr std::size_t kArenaIndices = 3 << 16;
    void addArena(std::size_t vertexCapacity, std::size_t indexCapacity);
    std::vector<MeshArena> arenas_;
    struct DrawItem {
        const MeshRenderer* renderer;
        const GpuMesh* mesh;
        Mat4 model;
        float depth;
        ShaderKind kind;
        int group;        // index into groups_, or -1
        bool unmirrored;  // the model keeps the mesh's winding (a positive determinant)
    };

    struct Pose {
        const GameObject* object;
        Mat4 matrix;  // world-space offset of everything under the animated object
    };

    // One frame into the bound framebuffer of this size.
    void drawFrame(Scene& scene, int drawableWidth, int drawableHeight);
    // The buffers a scaled frame is drawn into (and resolved in, when multisampled); false
    // when the driver cannot make them (logged once for a size).
    bool ensureTarget(int width, int height, int samples);
    void releaseTarget();
    struct ScaledTarget {
        unsigned int drawFbo = 0, color = 0, depth = 0;
        unsigned int resolveFbo = 0, resolveColor = 0;
        int width = 0, height = 0, samples = 0;
        bool failed = false;
    };
    ScaledTarget target_;
    int windowSamples_ = -1;  // of the window's buffer, read at the first frame

    Mat4 posed(const GameObject* object) const;
    // Links the mesh, background and particle programs; false (and logged) when they fail.
    bool makeWorldPrograms();
    const GpuMesh* mesh(const std::string& name);
    void makeEdges(const std::string& name);
    unsigned int texture(const std::string& name);
    // The sky gradient the background drew; far objects fade into it.
    struct Sky {
        Color top, bottom;
        float lineBottom, lineTop;  // fractions of the viewport height
    };
    Sky drawBackground(const Material* material);
    // The group of grouped pieces of this mesh and material this frame, made when new.
    int groupOf(const GpuMesh* mesh, const Material* material, float depth);
    // Neighbours of one mesh, material and winding.
    bool sameMaterialRun(const DrawItem& a, const DrawItem& b) const;
    // Neighbours drawn in one call: one mesh, winding and texture (glass: one material).
    bool sameRun(const DrawItem& a, const DrawItem& b) const;
    // The runs of items drawn as one, each as many draws as the draw block holds instances;
    // their blocks are written to blocks_.
    void planRuns(const std::vector<DrawItem>& items);
    // Writes the block of items [first, last) and returns its offset in bytes.
    std::uint32_t writeBlock(const std::vector<DrawItem>& items, std::size_t first,
                             std::size_t last, unsigned int texture);
    // Sends this frame's blocks in one upload; false when there is no buffer to hold them.
    bool uploadBlocks();
    void issueDraw(const DrawItem& item, int instances);
    void drawParticles(const Mat4& view, const Mat4& viewProjection);
    // Where a UI object's rectangle lands: its rectangle in reference units, the transform
    // from them to viewport pixels and its scale; false when it is scaled away.
    struct UiPlacement {
        UiRect rect;
        Mat3 toPixels;
        float scale;
    };
    bool placeUi(const GameObject* object, const UiRect& parentRect, const Mat3& parentToPixels,
                 float parentScale, UiPlacement& out) const;
    // The image whose picture covers the whole game area opaquely and comes last in drawing
    // order among such images, or null.
    const Image* findCover(Scene& scene);
    const Image* findCover(const GameObject* object, const UiRect& parentRect,
                           const Mat3& parentToPixels, float parentScale);
    bool drawsImage(const Image* image) const;
    void drawUi(Scene& scene);
    // Root objects with a RectTransform in the scene's order, found again only when the
    // scene's tree has changed.
    const std::vector<const GameObject*>& uiRoots(const Scene& scene);
    void drawUiNode(const GameObject* object, const UiRect& parentRect, const Mat3& parentToPixels,
                    float parentScale);
    void drawText(const GameObject* object, const UiRect& rect, const Mat3& toPixels, float scale);
    // A glyph quad of a text, corners in local units of the text's rectangle.
    void addGlyph(const Mat3& toPixels, const Vec2& a, const Vec2& b, const Vec4& uv,
                  const Color& color);
    void uploadAtlas();

    Font font_;
    bool fontReady_ = false;
    std::string textureDir_;
    std::unordered_map<std::string, GpuMesh> meshes_;
    std::string lastMeshName_;  // the name `mesh` found last, and its mesh
    const GpuMesh* lastMesh_ = nullptr;
    std::unordered_map<std::string, unsigned int> textures_;
    std::vector<DrawItem> opaque_;
    std::vector<DrawItem> translucent_;
    std::vector<Pose> poses_;
    std::vector<CameraDrawHook*> hooks_;
    bool drawingWireframe_ = false;
    ParticleSimulator particles_;
    // Particles move once per scene frame, however often that frame is drawn.
    const Scene* particleScene_ = nullptr;
    int particleFrame_ = -1;
    int drawableHeight_ = 0;
    std::vector<float> scratch_;
    // Particle quads of neighbouring emitters of one shape, drawn in one call.
    struct ParticleRun {
        int first, count;  // vertices in scratch_
        bool round;
    };
    std::vector<ParticleRun> particleRuns_;
    // What a draw reads from the draw buffer, laid out as the mesh shader's block `Draw`
    // (std140): one object per instance.
    struct DrawObject {
        Mat4 model;
        Vec4 normal[3];  // the normal matrix's columns (std140 mat3); unused when flags[2]
        Vec4 extra;      // x: fade
        Vec4 color, color2, params;
        std::int32_t flags[4];  // shader kind, has a texture, normal matrix from the model
        Mat4 mapSpace;
    };
    // One draw of a run: up to objectsPerBlock_ of its items.
    struct Piece {
        const DrawItem* first;
        const DrawItem* last;
        std::uint32_t offset;  // of its block in the draw buffer, bytes
        unsigned int texture;  // 0: none
        bool runStart;         // the first piece of its run
    };
    void drawPiece(const Piece& piece);
    // An item's material as the shader reads it.
    void writeMaterial(const DrawItem& item, DrawObject& o) const;
    std::vector<Piece> pieces_;  // this frame's, opaque first, then translucent
    std::size_t opaquePieces_ = 0;
    std::vector<Vec4> blocks_;  // this frame's draw buffer contents
    unsigned int drawBuffer_ = 0;
    std::size_t drawBufferBytes_ = 0;
    std::size_t blockBytes_ = 0;       // the block's size as the program has it
    std::size_t blockAlignment_ = 16;  // of a block's offset, bytes
    std::size_t objectsPerBlock_ = 1;
    // Grouped translucent pieces of one mesh and material, and the depth of the farthest one.
    struct Group {
        const GpuMesh* mesh;
        const Material* material;
        float depth;
    };
    std::vector<Group> groups_;
    Font::Layout layout_;
    Stats stats_;
    std::vector<const GameObject*> uiRoots_;
    const Scene* uiRootsScene_ = nullptr;
    std::uint64_t uiRootsVersion_ = 0;
    // This frame's cover (findCover); UI drawing starts at it.
    const Image* cover_ = nullptr;
    bool coverReached_ = true;
    Viewport viewport_;
    float pixelScale_ = 1.0f;  // viewport pixels per reference pixel

    ProgramCache programs_;
    // Every binding and uniform of the renderer's programs goes through it.
    GlStateCache gl_;
    bool worldProgramsTried_ = false;
    bool drewAFrame_ = false;
    unsigned int meshProgram_ = 0;
    unsigned int backgroundProgram_ = 0;
    unsigned int particleProgram_ = 0;
    unsigned int uiProgram_ = 0;
    unsigned int unitQuadVao_ = 0;
    unsigned int unitQuadVbo_ = 0;
    unsigned int dynamicVao_ = 0;
    unsigned int dynamicVbo_ = 0;
    UiBatch ui_;  // this frame's UI quads, drawn at its end
    // A text's glyph quads (corners in local units, uv rect), before its rim and face are added.
    struct GlyphQuad {
        Vec2 a, b;
        Vec4 uv;
    };
    std::vector<GlyphQuad> glyphQuads_;
    unsigned int atlasTexture_ = 0;
    bool atlasUploaded_ = false;  // the texture has its storage and a whole atlas in it
    struct MeshUniforms {
        int viewProjection, cameraPosition, lightDirection, texture, skyTop, skyBottom, skyLines,
            skyFrame, fogRange, shadowColor, lighting;
    } mu_{};
    struct BackgroundUniforms {
        int top, bottom, lines;
    } bu_{};
    struct ParticleUniforms {
        int viewProjection, round;
    } pu_{};
    struct UiUniforms {
        int viewport, texture, atlas, texture2, texture3;
    } uu_{};
};

}  // namespace eng
