#pragma once
// Draws the running scenes with OpenGL: every active MeshRenderer in view of the main camera
// (a tower's storeys out of view are passed over whole, see StoreyCull.h), then the particles. Needs a current GL context (see engine/window/Window.h).
//
// The camera's +x is the screen's right and +y its up, as the engine's Unity-style transforms
// expect; that view is a mirror of OpenGL's right-handed one, so the meshes' counter-clockwise
// (outward) faces arrive clockwise on the screen and are the front faces.
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/window/ClearTint.h"
#include "engine/window/FlatLayers.h"
#include "engine/window/GL.h"
#include "engine/window/StoreyCull.h"

namespace engine {

class Camera;
class Material;
class MeshRenderer;
class ParticleSystem;

class SceneRenderer {
public:
    struct Stats {
        int drawCalls = 0;      // mesh draws plus the particle batch
        int culled = 0;         // renderers outside the view (alone, or with their storey)
        int particles = 0;
        int meshesUploaded = 0; // meshes held on the GPU
        int regroups = 0;       // times every renderer was grouped afresh into storeys, since the start
        int storeyUpdates = 0;  // times only the storeys that changed were, since the start
    };

    SceneRenderer() = default;
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Builds the shaders; false when they do not compile (logged).
    bool Init();
    // Clears to the main camera's background colour and draws the scene into a viewport of
    // width x height pixels. Without a main camera it only clears to black.
    void Draw(int width, int height) {
        Clear(width, height);
        DrawWorld(width, height);
    }
    // The two halves of Draw, so that a backdrop can go between the clear and the meshes. The
    // clear colour is the background under `tint` (full-screen flat backdrop layers).
    void Clear(int width, int height, const ClearTint& tint = {});
    void DrawWorld(int width, int height);
    // The flat UI layers over the world, blended as ImGui blends (see FlatLayers.h).
    void DrawFlatLayers(int width, int height, const FlatLayers& layers);
    const Stats& stats() const { return stats_; }

    // The camera matrices Draw uses (also for benches that draw the same picture by hand).
    static glm::mat4 ViewMatrix(const Camera& camera);
    static glm::mat4 ProjectionMatrix(const Camera& camera, float aspect);

    // A mesh uploaded once; kept while any renderer still shows it.
    struct GpuMesh {
        MeshPtr mesh;
        GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0;
        GLsizei indexCount = 0;
    };
    const GpuMesh& Upload(const MeshPtr& mesh);
    static void Release(GpuMesh& gpu);

    // The lit mesh program and its uniforms.
    struct MeshProgram {
        GLuint id = 0;
        GLint model = -1, normalMatrix = -1, viewProjection = -1, color = -1, unlit = -1, rim = -1, pattern = -1,
              cameraPosition = -1, keyDirection = -1, fillDirection = -1;
        bool Build();
    };

    // A material's pattern name as the shader's code (0 when the renderer does not know it).
    static int PatternCode(const std::string& pattern);

    // One mesh drawn by the last DrawWorld.
    struct Item {
        MeshRenderer* renderer;
        const GpuMesh* gpu;
        glm::mat4 model;
        float depth;  // distance along the view, for sorting the blended ones
    };
    // What the last DrawWorld drew, in order (benches draw the same meshes by hand): the opaque
    // meshes, then the blended ones back to front. Valid until the scene changes.
    const std::vector<Item>& opaqueItems() const { return opaque_; }
    const std::vector<Item>& blendedItems() const { return blended_; }

private:
    struct ParticleVertex {
        glm::vec3 position;
        glm::vec3 corner;
        glm::vec4 color;
    };

    bool InitFlatLayers();
    void DrawItem(const Item& item);
    void DrawParticles(const glm::mat4& viewProjection, glm::vec3 right, glm::vec3 up);
    void PruneUnusedMeshes();

    MeshProgram mesh_;
    GLuint particleProgram_ = 0;
    GLint particleViewProjection_ = -1;
    GLuint particleVao_ = 0, particleVertexBuffer_ = 0, particleIndexBuffer_ = 0;
    size_t particleVertexCapacity_ = 0, particleQuadCapacity_ = 0;

    struct FlatVertex {
        glm::vec2 position;
        uint32_t color;
    };
    GLuint flatProgram_ = 0;
    GLint flatScreen_ = -1;
    GLuint flatVao_ = 0, flatVertexBuffer_ = 0;
    std::vector<FlatVertex> flatVertices_;

    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    StoreyCull cull_;  // which renderers a tall tower may show
    // Reused every frame so steady play allocates nothing.
    std::vector<Item> opaque_, blended_, onTop_;
    std::vector<ParticleVertex> particleVertices_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<uint32_t> particleIndices_;
    Stats stats_;
    long long frames_ = 0;
};

}  // namespace engine
