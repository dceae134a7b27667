/*
 * Draws the 3D world and the flat UI layers with OpenGL, through the function table in gl::api.
 * Init builds the programs and the shared vertex arrays and has to succeed before anything is
 * drawn. In a frame Clear comes first, since it resets the statistics and wipes colour and depth.
 * DrawWorld then culls the mesh renderers, sorts the survivors into opaque, blended and on-top
 * lists, draws these in that order and finishes with the particles; DrawFlatLayers blends its
 * rectangles over the result. Meshes reach the GPU when they first pass culling and stay in a
 * cache shared by later frames. Each drawing pass leaves blending, culling and the depth test off
 * and no vertex array bound, which the GUI drawing relies on.
 */
#include "engine/window/SceneRenderer.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/window/Shaders.h"

namespace engine {

using gl::api;

namespace {

// A renderer belongs to the picture when it runs in the active or the kept scene (template
// prototypes live elsewhere and never show).
bool Running(const Component& c) {
    const GameObject& o = c.gameObject();
    // A destroyed object is turned away before its scene is looked at.
    if (o.destroyed() || !c.isActiveAndEnabled()) return false;
    Engine& engine = Engine::Current();
    return o.scene() == &engine.activeScene() || o.scene() == &engine.persistentScene();
}

// The six planes of a view-projection matrix, for testing bounding spheres. Outside compares a
// distance with a radius, so the planes need unit normals that point into the view.
struct Frustum {
    glm::vec4 planes[6];
    explicit Frustum(const glm::mat4& m) { StoreyCull::PlanesOf(m, planes); }
    // True only when the whole sphere lies behind one plane. With radius 2, a centre 1.5 behind a
    // plane is kept (-1.5 is not below -2) and one 2.5 behind is dropped. A sphere near a corner
    // can miss the view and still be kept, which costs a draw but never loses a visible object.
    bool Outside(glm::vec3 centre, float radius) const {
        for (const glm::vec4& p : planes) {
            if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return true;
        }
        return false;
    }
};

}  // namespace

SceneRenderer::~SceneRenderer() {
    // The function pointers are null until gl::Load fills them; without them there is nothing to
    // call. Otherwise the context that made these objects must still be current.
    if (!api.DeleteProgram) return;
    for (auto& [key, gpu] : meshes_) Release(gpu);
    if (mesh_.id) api.DeleteProgram(mesh_.id);
    if (particleProgram_) api.DeleteProgram(particleProgram_);
    if (flatProgram_) api.DeleteProgram(flatProgram_);
    if (particleVao_) api.DeleteVertexArrays(1, &particleVao_);
    if (flatVao_) api.DeleteVertexArrays(1, &flatVao_);
    // OpenGL ignores the name 0 here, so buffers that were never made need no test of their own.
    GLuint buffers[] = {particleVertexBuffer_, particleIndexBuffer_, flatVertexBuffer_};
    api.DeleteBuffers(3, buffers);
}

// Looks the uniform locations up once, so that drawing needs no lookups by name. A uniform the
// linked program does not use gets location -1, and setting that is silently ignored.
bool SceneRenderer::MeshProgram::Build() {
    id = gl::BuildProgram(shaders::kMeshVertex, shaders::kMeshFragment, "mesh");
    if (!id) return false;
    model = api.GetUniformLocation(id, "uModel");
    normalMatrix = api.GetUniformLocation(id, "uNormalMatrix");
    viewProjection = api.GetUniformLocation(id, "uViewProjection");
    color = api.GetUniformLocation(id, "uColor");
    unlit = api.GetUniformLocation(id, "uUnlit");
    rim = api.GetUniformLocation(id, "uRim");
    pattern = api.GetUniformLocation(id, "uPattern");
    cameraPosition = api.GetUniformLocation(id, "uCameraPosition");
    keyDirection = api.GetUniformLocation(id, "uKeyDirection");
    fillDirection = api.GetUniformLocation(id, "uFillDirection");
    return true;
}

// Stops at the first program that fails to build and returns false.
bool SceneRenderer::Init() {
    if (!mesh_.Build()) return false;
    particleProgram_ = gl::BuildProgram(shaders::kParticleVertex, shaders::kParticleFragment, "particles");
    if (!particleProgram_) return false;
    particleViewProjection_ = api.GetUniformLocation(particleProgram_, "uViewProjection");

    api.GenVertexArrays(1, &particleVao_);
    GLuint buffers[2];
    api.GenBuffers(2, buffers);
    particleVertexBuffer_ = buffers[0];
    particleIndexBuffer_ = buffers[1];
    api.BindVertexArray(particleVao_);
    api.BindBuffer(GL_ARRAY_BUFFER, particleVertexBuffer_);
    // The index buffer binding is recorded in the vertex array, so it must be made while that
    // array is bound. DrawParticles counts on it: it fills the index buffer without binding it
    // again.
    api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, particleIndexBuffer_);
    const GLsizei stride = sizeof(ParticleVertex);
    api.EnableVertexAttribArray(0);
    // Each attribute pointer remembers the array buffer bound at this moment, so the vertex buffer
    // has to be bound before these calls.
    api.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, position)));
    api.EnableVertexAttribArray(1);
    api.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, corner)));
    api.EnableVertexAttribArray(2);
    api.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleVertex, color)));
    api.BindVertexArray(0);
    return InitFlatLayers();
}

bool SceneRenderer::InitFlatLayers() {
    flatProgram_ = gl::BuildProgram(shaders::kFlatVertex, shaders::kFlatFragment, "flat layers");
    if (!flatProgram_) return false;
    flatScreen_ = api.GetUniformLocation(flatProgram_, "uScreen");
    api.GenVertexArrays(1, &flatVao_);
    api.GenBuffers(1, &flatVertexBuffer_);
    api.BindVertexArray(flatVao_);
    api.BindBuffer(GL_ARRAY_BUFFER, flatVertexBuffer_);
    const GLsizei stride = sizeof(FlatVertex);
    api.EnableVertexAttribArray(0);
    api.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, position)));
    api.EnableVertexAttribArray(2);
    // The packed colour is read as four bytes and normalised: 255 reaches the shader as 1.0 and
    // 128 as about 0.502.
    api.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, color)));
    api.BindVertexArray(0);
    return true;
}

// Draws all the quads in one call, in their given order, so later ones blend over earlier ones.
// Nothing is drawn for an empty list or an empty screen.
void SceneRenderer::DrawFlatLayers(int width, int height, const FlatLayers& layers) {
    if (layers.quads.empty() || width <= 0 || height <= 0) return;
    flatVertices_.clear();
    for (const FlatLayers::Quad& q : layers.quads) {
        // Two triangles, as ImGui makes a rectangle.
        const FlatVertex corners[6] = {{q.min, q.color}, {{q.max.x, q.min.y}, q.color}, {q.max, q.bottom},
                                       {q.min, q.color}, {q.max, q.bottom},           {{q.min.x, q.max.y}, q.bottom}};
        // The upper corners carry the top colour and the lower ones the bottom colour;
        // interpolation between them makes the gradient, and equal colours make a flat rectangle.
        flatVertices_.insert(flatVertices_.end(), std::begin(corners), std::end(corners));
    }
    api.Viewport(0, 0, width, height);
    api.UseProgram(flatProgram_);
    api.Uniform2f(flatScreen_, static_cast<float>(width), static_cast<float>(height));
    api.BindVertexArray(flatVao_);
    api.BindBuffer(GL_ARRAY_BUFFER, flatVertexBuffer_);
    api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatVertices_.size() * sizeof(FlatVertex)),
                   flatVertices_.data(), GL_STREAM_DRAW);
    api.Disable(GL_DEPTH_TEST);
    api.Disable(GL_CULL_FACE);
    api.Enable(GL_BLEND);
    api.BlendEquation(GL_FUNC_ADD);
    // Alpha has factors of its own so that an opaque target stays opaque: a layer of alpha 0.4
    // over alpha 1 gives 0.4 + 1 * 0.6 = 1. With the colour factors it would fall to 0.76.
    api.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    api.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(flatVertices_.size()));
    api.Disable(GL_BLEND);
    api.BindVertexArray(0);
    ++stats_.drawCalls;
}

// The inverse of the camera's placement, made from position and rotation alone, so the camera's
// scale has no effect. A point 5 units in front of the camera ends at z = -5. The flip is a
// mirroring and reverses the winding of triangles on the screen; DrawWorld's choice of front face
// depends on it.
glm::mat4 SceneRenderer::ViewMatrix(const Camera& camera) {
    const Transform& t = camera.transform();
    glm::mat4 cameraToWorld = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The camera looks along its +z; OpenGL's eye looks along -z: flip z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(cameraToWorld);
}

// The field of view is in degrees and vertical, so a wider window shows more at the sides.
glm::mat4 SceneRenderer::ProjectionMatrix(const Camera& camera, float aspect) {
    return glm::perspective(glm::radians(camera.fieldOfView), aspect, camera.nearClipPlane, camera.farClipPlane);
}

// The numbers must agree with the pattern codes the mesh fragment shader tests. An unknown name
// gets the same 0 as no pattern, without a warning.
int SceneRenderer::PatternCode(const std::string& pattern) {
    if (pattern.empty()) return 0;
    if (pattern == "face_happy") return 1;
    if (pattern == "face_scared") return 2;
    if (pattern == "diamond") return 3;
    return 0;
}

// The cache is keyed by the mesh's address and its entry holds a reference to the mesh, so the
// address cannot pass to another mesh while the entry lives. The data is read only on the first
// call: later changes to the same mesh do not reach the GPU. DrawWorld keeps pointers to the
// returned entries while adding more, so the container must not move its entries as it grows.
const SceneRenderer::GpuMesh& SceneRenderer::Upload(const MeshPtr& mesh) {
    auto it = meshes_.find(mesh.get());
    if (it != meshes_.end()) return it->second;

    GpuMesh gpu;
    gpu.mesh = mesh;
    std::vector<float> vertices;
    vertices.reserve(mesh->positions.size() * 6);
    for (size_t i = 0; i < mesh->positions.size(); ++i) {
        // A mesh with fewer normals than positions gets straight-up normals for the rest.
        glm::vec3 n = i < mesh->normals.size() ? mesh->normals[i] : glm::vec3(0, 1, 0);
        const glm::vec3& p = mesh->positions[i];
        vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    api.GenVertexArrays(1, &gpu.vao);
    api.GenBuffers(1, &gpu.vertexBuffer);
    api.GenBuffers(1, &gpu.indexBuffer);
    api.BindVertexArray(gpu.vao);
    api.BindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                   GL_STATIC_DRAW);
    api.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    api.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)),
                   mesh->indices.data(), GL_STATIC_DRAW);
    api.EnableVertexAttribArray(0);
    // Six floats a vertex: the stride is 24 bytes, with the position at byte 0 and the normal at
    // byte 12.
    api.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    api.EnableVertexAttribArray(1);
    api.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    api.BindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(mesh->indices.size());
    return meshes_.emplace(mesh.get(), std::move(gpu)).first->second;
}

// Resetting the entry also drops its reference to the mesh and zeroes the names, so a second call
// would delete nothing.
void SceneRenderer::Release(GpuMesh& gpu) {
    if (gpu.vao) api.DeleteVertexArrays(1, &gpu.vao);
    GLuint buffers[] = {gpu.vertexBuffer, gpu.indexBuffer};
    api.DeleteBuffers(2, buffers);
    gpu = GpuMesh{};
}

// Meshes that only the cache still holds are freed now and then (after a scene change).
void SceneRenderer::PruneUnusedMeshes() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // A count of one means the cache's own reference is the last. The GPU objects are released
        // before the erase, because erasing the entry alone would not delete them.
        if (it->second.mesh.use_count() == 1) {
            Release(it->second);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

// Must run before the frame's draws: DrawWorld and DrawFlatLayers add to the statistics reset
// here.
void SceneRenderer::Clear(int width, int height, const ClearTint& tint) {
    stats_ = Stats{};
    // Pruning happens every 300th frame, about five seconds at 60 frames a second, and before
    // DrawWorld gathers its items, so no item in use points at a freed entry.
    if (++frames_ % 300 == 0) PruneUnusedMeshes();
    api.Viewport(0, 0, width, height);
    Camera* camera = Camera::main();
    Color background = camera ? camera->backgroundColor : Colors::black;
    // The tint is worked into the clear colour: a background channel of 0.8 with keep 0.5 and add
    // 0.1 clears to 0.5.
    glm::vec3 clear = tint.Over(glm::vec3(background));
    api.ClearColor(clear.r, clear.g, clear.b, 1.0f);
    // Clearing depth obeys the depth mask; with writes off the old depths would survive.
    api.DepthMask(GL_TRUE);
    api.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void SceneRenderer::DrawWorld(int width, int height) {
    Camera* camera = Camera::main();
    // Without a camera the cleared background is all that shows. The size test also keeps the
    // aspect ratio from dividing by zero.
    if (!camera || width <= 0 || height <= 0) return;
    api.Viewport(0, 0, width, height);

    const glm::mat4 view = ViewMatrix(*camera);
    const glm::mat4 viewProjection =
        ProjectionMatrix(*camera, static_cast<float>(width) / static_cast<float>(height)) * view;
    const Transform& ct = camera->transform();
    const glm::vec3 eye = ct.position(), forward = ct.forward(), right = ct.right(), up = ct.up();
    const Frustum frustum(viewProjection);

    opaque_.clear();
    blended_.clear();
    onTop_.clear();
    const auto& candidates = cull_.Candidates(frustum.planes);
    // With 500 renderers and 120 candidates the count starts at 380; the loop adds those that fail
    // their own sphere test. Renderers skipped for having no mesh or not running are not added.
    stats_.culled = static_cast<int>(MeshRenderer::All().size() - candidates.size());  // whole storeys out of view
    for (const StoreyCull::Candidate& candidate : candidates) {
        MeshRenderer* r = candidate.renderer;
        if (!r->mesh || r->mesh->indices.empty() || !Running(*r)) continue;
        glm::mat4 model = r->transform().localToWorldMatrix();
        const Mesh& m = *r->mesh;
        glm::vec3 centre = glm::vec3(model * glm::vec4((m.boundsMin + m.boundsMax) * 0.5f, 1.0f));
        // The longest column of the matrix is the largest axis scale, so the sphere also covers a
        // stretched mesh. A 2 x 2 x 2 box scaled by 2 along one axis gets the radius 1.73 * 2 =
        // 3.46.
        float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                glm::length(glm::vec3(model[2]))});
        float radius = glm::length(m.boundsMax - m.boundsMin) * 0.5f * scale;
        // An object shrunk to nothing is dropped too: its matrix has no inverse for the normals in
        // DrawItem.
        if (scale <= 1e-6f || frustum.Outside(centre, radius)) {
            ++stats_.culled;
            continue;
        }
        // Depth is measured along the view direction, not as a straight distance from the eye. In
        // the choice of list below, drawOnTop is tested before the material's alpha.
        Item item{r, &Upload(r->mesh), model, glm::dot(centre - eye, forward)};
        (r->drawOnTop ? onTop_ : r->sharedMaterial()->color().a < 0.999f ? blended_ : opaque_).push_back(item);
    }

    api.Enable(GL_DEPTH_TEST);
    api.DepthFunc(GL_LESS);
    api.Enable(GL_CULL_FACE);
    api.CullFace(GL_BACK);
    // Front faces run clockwise on the screen, to match the z flip in ViewMatrix. Changing one
    // without the other would cull the outsides and show the insides.
    api.FrontFace(GL_CW);
    api.Disable(GL_BLEND);

    api.UseProgram(mesh_.id);
    api.UniformMatrix4fv(mesh_.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    api.Uniform3fv(mesh_.cameraPosition, 1, glm::value_ptr(eye));
    // The lights follow the camera: the key from above, to the right and in front, a weak fill
    // from the other side, so every camera placement sees lit faces.
    glm::vec3 key = glm::normalize(right * 0.45f + up * 0.8f - forward * 0.4f);
    glm::vec3 fill = glm::normalize(-right * 0.7f + up * 0.1f - forward * 0.3f);
    api.Uniform3fv(mesh_.keyDirection, 1, glm::value_ptr(key));
    api.Uniform3fv(mesh_.fillDirection, 1, glm::value_ptr(fill));
    for (const Item& item : opaque_) DrawItem(item);

    if (!blended_.empty()) {
        // Farthest first, so an item at depth 12 is drawn before one at depth 5 and the nearer one
        // blends over it. The order goes by the centres of the bounds.
        std::sort(blended_.begin(), blended_.end(), [](const Item& a, const Item& b) { return a.depth > b.depth; });
        api.Enable(GL_BLEND);
        api.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended items are still hidden by nearer opaque ones but write no depth, so they cannot
        // hide each other. Writes must be on again before the depth clear below.
        api.DepthMask(GL_FALSE);
        for (const Item& item : blended_) DrawItem(item);
        api.DepthMask(GL_TRUE);
    }
    if (!onTop_.empty()) {
        // A fresh depth buffer: over everything drawn so far, in front of itself as usual.
        api.Disable(GL_BLEND);
        api.Clear(GL_DEPTH_BUFFER_BIT);
        for (const Item& item : onTop_) DrawItem(item);
    }
    api.BindVertexArray(0);

    DrawParticles(viewProjection, right, up);

    // Back to the resting state that the GUI backend for OpenGL ES assumes instead of asking the
    // context.
    api.Disable(GL_DEPTH_TEST);
    api.Disable(GL_CULL_FACE);
    api.FrontFace(GL_CCW);
    api.Disable(GL_BLEND);
    // The size of the whole cache, not the number of uploads in this frame.
    stats_.meshesUploaded = static_cast<int>(meshes_.size());
    stats_.regroups = cull_.regroups();
    stats_.storeyUpdates = cull_.updates();
}

// Expects the mesh program in use, with the camera and light uniforms set by DrawWorld.
void SceneRenderer::DrawItem(const Item& item) {
    const Material& material = *item.renderer->sharedMaterial();
    glm::mat3 linear(item.model);
    // The inverse transpose keeps normals perpendicular under uneven scale. With y doubled, a
    // slope along (1, -1) becomes (1, -2) and its normal (1, 1) becomes (1, 0.5), still at a right
    // angle; scaling the normal like a position would give (1, 2).
    glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    Color color = material.color();
    api.UniformMatrix4fv(mesh_.model, 1, GL_FALSE, glm::value_ptr(item.model));
    api.UniformMatrix3fv(mesh_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    api.Uniform4fv(mesh_.color, 1, glm::value_ptr(color));
    api.Uniform1i(mesh_.unlit, material.shading == Shading::Unlit ? 1 : 0);
    api.Uniform1f(mesh_.rim, material.rim);
    api.Uniform1i(mesh_.pattern, PatternCode(material.pattern));
    api.BindVertexArray(item.gpu->vao);
    api.DrawElements(GL_TRIANGLES, item.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
}

// All particles of all systems in one blended batch, sized and coloured by their age.
void SceneRenderer::DrawParticles(const glm::mat4& viewProjection, glm::vec3 right, glm::vec3 up) {
    particleVertices_.clear();
    // Only the systems that hold particles, in the order of ParticleSystem::All() (the order
    // their quads blend in).
    particleSystems_.assign(ParticleSystem::WithParticles().begin(), ParticleSystem::WithParticles().end());
    // Sorting by place keeps the blending order steady whatever order the systems come in.
    // Particles are not sorted by depth.
    std::sort(particleSystems_.begin(), particleSystems_.end(),
              [](const ParticleSystem* a, const ParticleSystem* b) { return a->placeInAll() < b->placeInAll(); });
    for (ParticleSystem* system : particleSystems_) {
        if (system->particles().empty() || !Running(*system)) continue;
        for (const ParticleSystem::Particle& p : system->particles()) {
            // Age as a fraction of lifetime: 0.5 of 2 gives 0.25, so a size going from 0.4 to 0 is
            // 0.3 there. A lifetime of zero counts as finished, which avoids a division by zero.
            float t = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
            float half = 0.5f * glm::mix(system->startSize, system->endSize, t);
            if (half <= 0.0f) continue;
            glm::vec4 color = glm::mix(system->startColor, system->endColor, t);
            // The quad is spanned by the camera's right and up vectors, so it always faces the
            // view.
            glm::vec3 r = right * half, u = up * half;
            particleVertices_.push_back({p.position - r - u, {-1, -1, 0}, color});
            particleVertices_.push_back({p.position + r - u, {1, -1, 0}, color});
            particleVertices_.push_back({p.position + r + u, {1, 1, 0}, color});
            particleVertices_.push_back({p.position - r + u, {-1, 1, 0}, color});
        }
    }
    size_t quads = particleVertices_.size() / 4;
    stats_.particles = static_cast<int>(quads);
    if (quads == 0) return;

    api.BindVertexArray(particleVao_);
    // The index pattern is the same for every batch, so it is rebuilt only on growth, with room to
    // spare: 300 quads reserve 600, and 10 reserve 256. The second quad uses 4, 5, 6 and 4, 6, 7.
    if (quads > particleQuadCapacity_) {
        particleQuadCapacity_ = std::max<size_t>(quads * 2, 256);
        particleIndices_.clear();
        for (uint32_t q = 0; q < particleQuadCapacity_; ++q) {
            uint32_t v = q * 4;
            particleIndices_.insert(particleIndices_.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
        }
        api.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleIndices_.size() * sizeof(uint32_t)),
                       particleIndices_.data(), GL_STATIC_DRAW);
    }
    api.BindBuffer(GL_ARRAY_BUFFER, particleVertexBuffer_);
    // Vertex room is four times the quad room, so both grow in the same frame and the upload below
    // fits. The buffer is allocated empty and then filled.
    if (particleVertices_.size() > particleVertexCapacity_) {
        particleVertexCapacity_ = particleQuadCapacity_ * 4;
        api.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleVertexCapacity_ * sizeof(ParticleVertex)),
                       nullptr, GL_DYNAMIC_DRAW);
    }
    api.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(particleVertices_.size() * sizeof(ParticleVertex)),
                      particleVertices_.data());

    api.UseProgram(particleProgram_);
    api.UniformMatrix4fv(particleViewProjection_, 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The quads run counter-clockwise on the screen while DrawWorld counts clockwise as front, so
    // culling would remove them all.
    api.Disable(GL_CULL_FACE);
    api.Enable(GL_BLEND);
    api.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Particles are tested against the depth buffer without writing to it, so overlapping ones
    // blend instead of cutting each other off.
    api.DepthMask(GL_FALSE);
    api.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
    api.DepthMask(GL_TRUE);
    api.BindVertexArray(0);
    ++stats_.drawCalls;
}

}  // namespace engine
