#include "engine/window/StoreyCull.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// A storey's looks may sway this far (half a unit, and a tenth of their size: a bounce, a
// spinning gem) between two regroupings without leaving the band measured for them.
constexpr float kSway = 0.5f;
constexpr float kSwayShare = 0.1f;

float LargestAxis(const glm::mat4& m) {
    return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

// The storey of a renderer: its ancestor (itself included) whose parent is a stack.
Transform* StoreyOf(const MeshRenderer& renderer) {
    for (Transform* t = &renderer.transform(); t->parent(); t = t->parent()) {
        if (t->parent()->childCount() >= StoreyCull::kStackChildren) return t;
    }
    return nullptr;
}

}  // namespace

void StoreyCull::PlanesOf(const glm::mat4& m, glm::vec4 (&planes)[6]) {
    glm::vec4 rows[4];
    for (int i = 0; i < 4; ++i) rows[i] = {m[0][i], m[1][i], m[2][i], m[3][i]};
    for (int i = 0; i < 3; ++i) {
        planes[2 * i] = rows[3] + rows[i];
        planes[2 * i + 1] = rows[3] - rows[i];
    }
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
}

bool StoreyCull::Stale() const {
    if (renderers_ != MeshRenderer::All().size() || structure_ != GameObject::structureChanges()) return true;
    for (const Stack& stack : stacks_) {
        for (const Storey& storey : stack.storeys) {
            if (storey.transform->localPosition != storey.position || storey.transform->localRotation != storey.rotation)
                return true;
        }
    }
    return false;
}

void StoreyCull::Regroup() {
    ++regroups_;
    renderers_ = MeshRenderer::All().size();
    structure_ = GameObject::structureChanges();
    stacks_.clear();
    loose_.clear();
    std::unordered_map<Transform*, size_t> stackOf;
    std::unordered_map<Transform*, size_t> storeyOf;
    size_t order = 0;
    for (MeshRenderer* renderer : MeshRenderer::All()) {
        Candidate candidate{renderer, order++};
        Transform* storey = renderer->mesh && !renderer->mesh->indices.empty() ? StoreyOf(*renderer) : nullptr;
        if (!storey) {
            loose_.push_back(candidate);
            continue;
        }
        auto [stack, newStack] = stackOf.try_emplace(storey->parent(), stacks_.size());
        if (newStack) stacks_.push_back({storey->parent(), {}});
        Stack& into = stacks_[stack->second];
        auto [at, newStorey] = storeyOf.try_emplace(storey, into.storeys.size());
        if (newStorey) into.storeys.push_back({storey, storey->localPosition, storey->localRotation, {}});
        into.storeys[at->second].renderers.push_back(candidate);
    }
    for (Stack& stack : stacks_) Measure(stack);
}

// Each storey's band about its foot and the stack's radius, from its renderers' spheres in the
// stack's own space. A storey far taller than the others (a pole along the whole tower) would
// widen every storey's band: its renderers are tested on their own instead.
void StoreyCull::Measure(Stack& stack) {
    const glm::mat4 toStack = glm::inverse(stack.parent->localToWorldMatrix());
    struct Band {
        float below, above, radius;
    };
    std::vector<Band> bands;
    for (const Storey& storey : stack.storeys) {
        Band band{0.0f, 0.0f, 0.0f};
        for (const Candidate& c : storey.renderers) {
            const Mesh& mesh = *c.renderer->mesh;
            glm::mat4 local = toStack * c.renderer->transform().localToWorldMatrix();
            glm::vec3 centre = glm::vec3(local * glm::vec4((mesh.boundsMin + mesh.boundsMax) * 0.5f, 1.0f));
            float radius = glm::length(mesh.boundsMax - mesh.boundsMin) * 0.5f * LargestAxis(local);
            radius += kSway + kSwayShare * radius;
            float foot = storey.position.y;
            band.below = std::max(band.below, foot - (centre.y - radius));
            band.above = std::max(band.above, centre.y + radius - foot);
            band.radius = std::max(band.radius, std::sqrt(centre.x * centre.x + centre.z * centre.z) + radius);
        }
        bands.push_back(band);
    }
    std::vector<float> heights;
    for (const Band& band : bands) heights.push_back(band.below + band.above);
    std::nth_element(heights.begin(), heights.begin() + static_cast<long>(heights.size() / 2), heights.end());
    const float tall = 2.0f * heights[heights.size() / 2] + 1.0f;

    std::vector<Storey> kept;
    for (size_t i = 0; i < stack.storeys.size(); ++i) {
        if (bands[i].below + bands[i].above > tall) {
            loose_.insert(loose_.end(), stack.storeys[i].renderers.begin(), stack.storeys[i].renderers.end());
            continue;
        }
        stack.below = std::max(stack.below, bands[i].below);
        stack.above = std::max(stack.above, bands[i].above);
        stack.radius = std::max(stack.radius, bands[i].radius);
        kept.push_back(std::move(stack.storeys[i]));
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Storey& a, const Storey& b) { return a.position.y < b.position.y; });
    stack.storeys = std::move(kept);
}

// One sphere per storey, about the middle of its band, holds all its renderers' spheres. Its
// centre moves along the stack's axis with the foot, so each plane keeps the feet on one side of
// one height: the feet in view are one interval.
void StoreyCull::Collect(const Stack& stack, const glm::vec4 (&planes)[6]) {
    const glm::mat4 world = stack.parent->localToWorldMatrix();
    const glm::vec3 origin(world[3]), axis(world[1]);
    const float middle = 0.5f * (stack.above - stack.below);
    const float half = 0.5f * (stack.above + stack.below);
    const float radius = std::sqrt(stack.radius * stack.radius + half * half) * LargestAxis(world);
    float low = -std::numeric_limits<float>::infinity(), high = std::numeric_limits<float>::infinity();
    for (const glm::vec4& p : planes) {
        const glm::vec3 normal(p);
        float along = glm::dot(normal, axis);
        float base = glm::dot(normal, origin + middle * axis) + p.w + radius;  // at the foot 0
        if (std::abs(along) < 1e-9f) {
            if (base < 0.0f) return;
        } else if (along > 0.0f) {
            low = std::max(low, -base / along);
        } else {
            high = std::min(high, -base / along);
        }
    }
    if (low > high) return;
    auto first = std::lower_bound(stack.storeys.begin(), stack.storeys.end(), low,
                                  [](const Storey& s, float y) { return s.position.y < y; });
    for (auto it = first; it != stack.storeys.end() && it->position.y <= high; ++it)
        candidates_.insert(candidates_.end(), it->renderers.begin(), it->renderers.end());
}

const std::vector<StoreyCull::Candidate>& StoreyCull::Candidates(const glm::vec4 (&planes)[6]) {
    if (Stale()) Regroup();
    candidates_.assign(loose_.begin(), loose_.end());
    for (const Stack& stack : stacks_) Collect(stack, planes);
    std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) { return a.order < b.order; });
    return candidates_;
}

}  // namespace engine
