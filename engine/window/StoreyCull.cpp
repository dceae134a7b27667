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

// The storey of a renderer: its ancestor (itself included) whose parent is a stack; none for a
// renderer without a mesh to measure.
Transform* StoreyOf(const MeshRenderer& renderer) {
    if (!renderer.mesh || renderer.mesh->indices.empty()) return nullptr;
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

void StoreyCull::Band::Widen(const Band& other) {
    below = std::max(below, other.below);
    above = std::max(above, other.above);
    radius = std::max(radius, other.radius);
}

const std::vector<StoreyCull::Candidate>& StoreyCull::Candidates(const glm::vec4 (&planes)[6]) {
    Refresh();
    candidates_.assign(loose_.begin(), loose_.end());
    for (const Stack& stack : stacks_) Collect(stack, planes);
    std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) { return a.order < b.order; });
    return candidates_;
}

void StoreyCull::Refresh() {
    if (!grouped_ || reparents_ != GameObject::reparents()) {
        Regroup();
    } else if (known_.size() != MeshRenderer::All().size() || lastJoin_ != MeshRenderer::lastJoin()) {
        if (!Update()) Regroup();
    }
    CheckMoves();
}

void StoreyCull::Regroup() {
    ++regroups_;
    grouped_ = true;
    reparents_ = GameObject::reparents();
    stacks_.clear();
    loose_.clear();
    places_.clear();
    places_.reserve(MeshRenderer::All().size());
    std::unordered_map<Transform*, size_t> stackOf;
    std::unordered_map<Transform*, size_t> storeyOf;
    size_t order = 0;
    for (MeshRenderer* renderer : MeshRenderer::All()) {
        Candidate candidate{renderer, order++};
        Transform* storey = StoreyOf(*renderer);
        if (!storey) {
            loose_.push_back(candidate);
            places_[renderer] = {nullptr, nullptr};
            continue;
        }
        auto [stack, newStack] = stackOf.try_emplace(storey->parent(), stacks_.size());
        if (newStack) stacks_.push_back({storey->parent(), {}, {}, 0.0f});
        Stack& into = stacks_[stack->second];
        auto [at, newStorey] = storeyOf.try_emplace(storey, into.storeys.size());
        if (newStorey) into.storeys.push_back({storey, storey->localPosition, storey->localRotation, {}, {}});
        into.storeys[at->second].renderers.push_back(candidate);
        places_[renderer] = {storey->parent(), storey};
    }
    for (Stack& stack : stacks_) Settle(stack);
    Remember();
}

// The renderers that came and went since the list was last seen, by comparing it slot by slot
// (a renderer that leaves puts the last one in its slot, so that one comes and goes too). False
// when the change is too large to be worth it or makes a new stack: the caller groups afresh.
bool StoreyCull::Update() {
    const std::vector<unsigned long long>& joins = MeshRenderer::JoinNumbers();
    const size_t count = joins.size(), known = known_.size();
    removed_.clear();
    added_.clear();
    size_t i = 0;
    for (MeshRenderer* renderer : MeshRenderer::All()) {
        const bool same = i < known && known_[i] == renderer && knownJoins_[i] == joins[i];
        if (!same && i < known) removed_.push_back(known_[i]);
        if (!same) added_.push_back({renderer, i});
        ++i;
    }
    for (; i < known; ++i) removed_.push_back(known_[i]);
    if (removed_.size() + added_.size() > count / 8 + 64) return false;
    ++updates_;
    // Every departure before any arrival: a newcomer may have taken a departed one's address.
    for (MeshRenderer* renderer : removed_) Remove(renderer);
    for (const Candidate& candidate : added_) {
        if (!Add(candidate)) return false;
    }
    Remember();
    return true;
}

void StoreyCull::Remember() {
    known_.clear();
    for (MeshRenderer* renderer : MeshRenderer::All()) known_.push_back(renderer);
    knownJoins_ = MeshRenderer::JoinNumbers();
    lastJoin_ = MeshRenderer::lastJoin();
}

// Forgets a renderer that left or moved in the list, by its address alone: it may be gone.
void StoreyCull::Remove(MeshRenderer* renderer) {
    auto found = places_.find(renderer);
    if (found == places_.end()) return;
    const Place place = found->second;
    places_.erase(found);
    auto same = [renderer](const Candidate& c) { return c.renderer == renderer; };
    if (!place.stack) {
        if (auto at = std::find_if(loose_.begin(), loose_.end(), same); at != loose_.end()) loose_.erase(at);
        return;
    }
    Stack* stack = StackOf(place.stack);
    if (!stack) return;
    auto storey = std::find_if(stack->storeys.begin(), stack->storeys.end(),
                               [&](const Storey& s) { return s.transform == place.storey; });
    if (storey == stack->storeys.end()) return;
    auto at = std::find_if(storey->renderers.begin(), storey->renderers.end(), same);
    if (at != storey->renderers.end()) storey->renderers.erase(at);
    // A storey or a stack left without renderers may be gone too; the stack's band keeps its
    // width, which still holds the rest.
    if (!storey->renderers.empty()) return;
    stack->storeys.erase(storey);
    if (stack->storeys.empty()) stacks_.erase(stacks_.begin() + (stack - stacks_.data()));
}

// Puts a renderer that came into its storey, measured again with it; false when its stack is new.
bool StoreyCull::Add(const Candidate& candidate) {
    Transform* storeyOf = StoreyOf(*candidate.renderer);
    Stack* stack = storeyOf ? StackOf(storeyOf->parent()) : nullptr;
    if (storeyOf && !stack) return false;
    if (!stack) {
        loose_.push_back(candidate);
        places_[candidate.renderer] = {nullptr, nullptr};
        return true;
    }
    auto storey = std::find_if(stack->storeys.begin(), stack->storeys.end(),
                               [&](const Storey& s) { return s.transform == storeyOf; });
    if (storey == stack->storeys.end()) {
        Storey fresh{storeyOf, storeyOf->localPosition, storeyOf->localRotation, {}, {}};
        auto above = std::upper_bound(stack->storeys.begin(), stack->storeys.end(), fresh.position.y,
                                      [](float y, const Storey& s) { return y < s.position.y; });
        storey = stack->storeys.insert(above, std::move(fresh));
    }
    storey->renderers.push_back(candidate);
    places_[candidate.renderer] = {stack->parent, storeyOf};
    storey->band = Measure(glm::inverse(stack->parent->localToWorldMatrix()), *storey);
    if (storey->band.height() > stack->tall) Loosen(*stack, static_cast<size_t>(storey - stack->storeys.begin()));
    else stack->band.Widen(storey->band);
    return true;
}

// A storey that moved is measured again where it stands now and takes its place by height.
void StoreyCull::CheckMoves() {
    for (Stack& stack : stacks_) {
        // Every storey's transform lies elsewhere in memory: asked for a few storeys ahead, they
        // arrive while the ones before are compared.
        constexpr size_t kAhead = 8;
        const size_t count = stack.storeys.size();
        bool moved = false;
        for (size_t i = 0; i < count && !moved; ++i) {
            if (i + kAhead < count) __builtin_prefetch(&stack.storeys[i + kAhead].transform->localPosition);
            const Storey& storey = stack.storeys[i];
            moved = storey.transform->localPosition != storey.position || storey.transform->localRotation != storey.rotation;
        }
        if (!moved) continue;
        ++updates_;
        const glm::mat4 toStack = glm::inverse(stack.parent->localToWorldMatrix());
        for (size_t i = stack.storeys.size(); i-- > 0;) {
            Storey& storey = stack.storeys[i];
            if (storey.transform->localPosition == storey.position && storey.transform->localRotation == storey.rotation)
                continue;
            storey.position = storey.transform->localPosition;
            storey.rotation = storey.transform->localRotation;
            storey.band = Measure(toStack, storey);
            if (storey.band.height() > stack.tall) Loosen(stack, i);
            else stack.band.Widen(storey.band);
        }
        std::stable_sort(stack.storeys.begin(), stack.storeys.end(),
                         [](const Storey& a, const Storey& b) { return a.position.y < b.position.y; });
    }
}

StoreyCull::Stack* StoreyCull::StackOf(Transform* parent) {
    for (Stack& stack : stacks_) {
        if (stack.parent == parent) return &stack;
    }
    return nullptr;
}

// A storey whose renderers are tested one by one from now on.
void StoreyCull::Loosen(Stack& stack, size_t index) {
    Storey& storey = stack.storeys[index];
    for (const Candidate& c : storey.renderers) {
        loose_.push_back(c);
        places_[c.renderer] = {nullptr, nullptr};
    }
    stack.storeys.erase(stack.storeys.begin() + static_cast<long>(index));
}

// A storey's band about its foot, from its renderers' spheres in the stack's own space.
StoreyCull::Band StoreyCull::Measure(const glm::mat4& toStack, const Storey& storey) const {
    Band band;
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
    return band;
}

// Every storey measured, the stack's band about them all, the storeys sorted by height. A storey
// far taller than the others (a pole along the whole tower) would widen every storey's band: its
// renderers are tested on their own instead, and so are those of a storey that grows as tall.
void StoreyCull::Settle(Stack& stack) {
    const glm::mat4 toStack = glm::inverse(stack.parent->localToWorldMatrix());
    std::vector<float> heights;
    for (Storey& storey : stack.storeys) {
        storey.band = Measure(toStack, storey);
        heights.push_back(storey.band.height());
    }
    std::nth_element(heights.begin(), heights.begin() + static_cast<long>(heights.size() / 2), heights.end());
    stack.tall = 2.0f * heights[heights.size() / 2] + 1.0f;
    for (size_t i = stack.storeys.size(); i-- > 0;) {
        if (stack.storeys[i].band.height() > stack.tall) Loosen(stack, i);
        else stack.band.Widen(stack.storeys[i].band);
    }
    std::stable_sort(stack.storeys.begin(), stack.storeys.end(),
                     [](const Storey& a, const Storey& b) { return a.position.y < b.position.y; });
}

// One sphere per storey, about the middle of its band, holds all its renderers' spheres. Its
// centre moves along the stack's axis with the foot, so each plane keeps the feet on one side of
// one height: the feet in view are one interval.
void StoreyCull::Collect(const Stack& stack, const glm::vec4 (&planes)[6]) {
    const glm::mat4 world = stack.parent->localToWorldMatrix();
    const glm::vec3 origin(world[3]), axis(world[1]);
    const Band& band = stack.band;
    const float middle = 0.5f * (band.above - band.below);
    const float half = 0.5f * band.height();
    const float radius = std::sqrt(band.radius * band.radius + half * half) * LargestAxis(world);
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


}  // namespace engine
