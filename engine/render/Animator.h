#pragma once
// Plays short clips on its object when a named trigger is fired. Clips are data: which
// property, its keyframes and the clip's length.
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

enum class AnimatedProperty {
    Scale,     // multiplies the object's local scale at the trigger
    Position,  // offsets the object's local position at the trigger
    Alpha,     // the alpha of the object's UI graphics (value.x)
};

struct Keyframe {
    float time;
    glm::vec3 value;
};

struct AnimationTrack {
    AnimatedProperty property;
    std::vector<Keyframe> keys;  // in time order; eased between keys
};

struct AnimationClip {
    std::string trigger;  // the trigger that starts it
    float duration = 0.3f;
    std::vector<AnimationTrack> tracks;
    bool deactivateAtEnd = false;  // hides the object when done (a title that slides away)
};

class Animator : public Component {
public:
    std::vector<AnimationClip> clips;
    // Clips shared with other animators (every copy of a template plays the same ones), looked up
    // after its own; they must not change while an animator plays one.
    std::shared_ptr<const std::vector<AnimationClip>> sharedClips;

    void SetTrigger(const std::string& name);
    int TriggerCount(const std::string& name) const;
    const std::string& lastTrigger() const { return lastTrigger_; }
    bool playing() const { return current_ != nullptr; }

    void Awake() override;
    void Update() override;

private:
    void Apply(const AnimationClip& clip, float t);

    std::map<std::string, int> triggerCounts_;
    std::string lastTrigger_;
    const AnimationClip* current_ = nullptr;
    float elapsed_ = 0.0f;
    glm::vec3 baseScale_{1.0f};
    glm::vec3 basePosition_{0.0f};
};

}  // namespace engine
