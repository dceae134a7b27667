#pragma once
// Finds the renderers a frame may show without walking a tall tower's every one. An object with
// many children is a stack (the level holder) and each child a storey; a storey's renderers stay
// within a band of heights about its foot and a radius about the stack's axis, measured when the
// storey gets or loses a renderer or moves. The view's planes then give, once per stack, the
// storey feet whose band can meet the view: an interval along the stack's axis, found by a
// binary search over the storeys sorted by height. Only their renderers, and the renderers
// outside any stack, go on to the frame's own test of each renderer, so the frame's cost follows
// what is on screen, not the tower's height; no renderer that test keeps is left out (a
// renderer's sphere lies inside its storey's).
//
// Renderers made or destroyed (a bounce's effect, a batch of pieces) are found by comparing the
// renderers' list with the one seen last, by join number, and only the storeys they belong to
// are measured again; an object moved under another parent, or a change too large to be worth
// it, groups every renderer afresh.
#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <unordered_map>
#include <vector>

namespace engine {

class MeshRenderer;
class Transform;

class StoreyCull {
public:
    // A renderer to test, with its place in MeshRenderer::All() (the draw order).
    struct Candidate {
        MeshRenderer* renderer;
        size_t order;
    };

    // The renderers that may be in view of `viewProjection`'s planes (normalised, as
    // Frustum::planes), brought up to date first with what changed since the last call.
    const std::vector<Candidate>& Candidates(const glm::vec4 (&planes)[6]);

    int stacks() const { return static_cast<int>(stacks_.size()); }
    // Times every renderer was grouped afresh, and times only the storeys that changed were.
    int regroups() const { return regroups_; }
    int updates() const { return updates_; }

    // The six planes of a view-projection matrix, normalised, their normals pointing inwards.
    static void PlanesOf(const glm::mat4& viewProjection, glm::vec4 (&planes)[6]);

    // A parent with at least this many children is a stack.
    static constexpr int kStackChildren = 32;

private:
    // Heights below and above a storey's foot and the distance from the stack's axis that hold
    // its renderers, in the stack's units.
    struct Band {
        float below = 0.0f, above = 0.0f, radius = 0.0f;
        float height() const { return below + above; }
        void Widen(const Band& other);
    };
    struct Storey {
        Transform* transform;
        glm::vec3 position;  // its local place and turn when measured: a move measures it again
        glm::quat rotation;
        std::vector<Candidate> renderers;
        Band band;
    };
    struct Stack {
        Transform* parent;
        std::vector<Storey> storeys;  // by the height of their foot
        Band band;                    // holds every storey's
        float tall = 0.0f;            // a storey taller than this is tested renderer by renderer
    };
    // Where a renderer was put: a storey of a stack, or loose (stack null).
    struct Place {
        Transform* stack;
        Transform* storey;
    };

    void Refresh();
    void Regroup();
    bool Update();
    void Remove(MeshRenderer* renderer);
    bool Add(const Candidate& candidate);
    void CheckMoves();
    void Remember();
    Band Measure(const glm::mat4& toStack, const Storey& storey) const;
    void Settle(Stack& stack);
    void Loosen(Stack& stack, size_t storey);
    Stack* StackOf(Transform* parent);
    void Collect(const Stack& stack, const glm::vec4 (&planes)[6]);

    std::vector<Stack> stacks_;
    std::vector<Candidate> loose_;  // outside every stack, or without a mesh to measure
    std::vector<Candidate> candidates_;
    std::unordered_map<const MeshRenderer*, Place> places_;
    // MeshRenderer::All() and its join numbers as last seen.
    std::vector<MeshRenderer*> known_;
    std::vector<unsigned long long> knownJoins_;
    unsigned long long lastJoin_ = 0;
    unsigned long long reparents_ = 0;
    bool grouped_ = false;
    std::vector<MeshRenderer*> removed_;  // reused by Update
    std::vector<Candidate> added_;
    int regroups_ = 0;
    int updates_ = 0;
};

}  // namespace engine
