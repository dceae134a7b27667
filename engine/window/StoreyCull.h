#pragma once
// Finds the renderers a frame may show without walking a tall tower's every one. An object with
// many children is a stack (the level holder) and each child a storey; a storey's renderers stay
// within a band of heights about its foot and a radius about the stack's axis, measured once
// when the renderers or the scene's structure change. The view's planes then give, once per
// stack, the storey feet whose band can meet the view: an interval along the stack's axis,
// found by a binary search over the storeys sorted by height. Only their renderers, and the
// renderers outside any stack, go on to the frame's own test of each renderer, so the frame's
// cost follows what is on screen, not the tower's height; no renderer that test keeps is left
// out (a renderer's sphere lies inside its storey's).
#include <cstddef>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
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
    // Frustum::planes), regrouping first when anything changed since the last call.
    const std::vector<Candidate>& Candidates(const glm::vec4 (&planes)[6]);

    int stacks() const { return static_cast<int>(stacks_.size()); }
    int regroups() const { return regroups_; }

    // The six planes of a view-projection matrix, normalised, their normals pointing inwards.
    static void PlanesOf(const glm::mat4& viewProjection, glm::vec4 (&planes)[6]);

    // A parent with at least this many children is a stack.
    static constexpr int kStackChildren = 32;

private:
    struct Storey {
        Transform* transform;
        glm::vec3 position;  // its local place and turn when grouped: a move regroups
        glm::quat rotation;
        std::vector<Candidate> renderers;
    };
    struct Stack {
        Transform* parent;
        std::vector<Storey> storeys;  // by the height of their foot
        float below = 0.0f, above = 0.0f;  // the band about a foot, in the stack's units
        float radius = 0.0f;               // about its axis
    };

    bool Stale() const;
    void Regroup();
    void Measure(Stack& stack);
    void Collect(const Stack& stack, const glm::vec4 (&planes)[6]);

    std::vector<Stack> stacks_;
    std::vector<Candidate> loose_;  // outside every stack, or without a mesh to measure
    std::vector<Candidate> candidates_;
    size_t renderers_ = ~size_t{0};
    unsigned long long structure_ = ~0ull;
    int regroups_ = 0;
};

}  // namespace engine
