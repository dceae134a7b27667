/*
 * Turns a trigger name into a playing clip and writes its sampled values to the object's transform
 * and graphics. SetTrigger picks the clip and turns ticking on; each Update advances the time,
 * applies the clip and, at its end, turns ticking off again. Scale and position are relative to
 * the pose Awake stored, so Awake must run before the first trigger.
 */
#include "engine/render/Animator.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Graphic.h"

namespace engine {
namespace {
float SmoothStep(float t) { return t * t * (3.0f - 2.0f * t); }

// Holds the first and last values outside the keys' range. With values 0 at 0 s and 1 at 0.2 s,
// time 0.05 gives t = 0.25, eased to about 0.156.
glm::vec3 Sample(const std::vector<Keyframe>& keys, float time) {
    if (keys.empty()) return glm::vec3(0.0f);
    if (time <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (time <= keys[i].time) {
            const Keyframe& a = keys[i - 1];
            const Keyframe& b = keys[i];
            float span = b.time - a.time;
            float t = span > 0.0f ? (time - a.time) / span : 1.0f;
            return glm::mix(a.value, b.value, SmoothStep(t));
        }
    }
    return keys.back().value;
}
}  // namespace

void Animator::Awake() {
    baseScale_ = transform().localScale;
    basePosition_ = transform().localPosition;
    SetTicking(false);  // idle until a trigger starts a clip
}

void Animator::SetTrigger(const std::string& name) {
    // The count and the last name are recorded even when no clip answers to the trigger.
    ++triggerCounts_[name];
    lastTrigger_ = name;
    auto named = [&](const AnimationClip& c) { return c.trigger == name; };
    const AnimationClip* clip = nullptr;
    if (auto own = std::find_if(clips.begin(), clips.end(), named); own != clips.end()) {
        clip = &*own;
    } else if (sharedClips) {
        auto shared = std::find_if(sharedClips->begin(), sharedClips->end(), named);
        if (shared != sharedClips->end()) clip = &*shared;
    }
    if (!clip) return;
    if (current_) Apply(*current_, current_->duration);  // settle the clip that was playing
    current_ = clip;
    elapsed_ = 0.0f;
    Apply(*current_, 0.0f);
    SetTicking(true);
}

int Animator::TriggerCount(const std::string& name) const {
    auto it = triggerCounts_.find(name);
    return it == triggerCounts_.end() ? 0 : it->second;
}

void Animator::Update() {
    if (!current_) return;
    elapsed_ += Time::deltaTime;
    const AnimationClip* clip = current_;
    // The clamp makes the last frame land exactly on the clip's end pose, however long the frame
    // was.
    Apply(*clip, std::min(elapsed_, clip->duration));
    if (elapsed_ >= clip->duration) {
        // Cleared before SetActive, so playing() is already false for whatever deactivation runs.
        current_ = nullptr;
        SetTicking(false);
        if (clip->deactivateAtEnd) gameObject().SetActive(false);
    }
}

void Animator::Apply(const AnimationClip& clip, float t) {
    for (const AnimationTrack& track : clip.tracks) {
        glm::vec3 v = Sample(track.keys, t);
        switch (track.property) {
            case AnimatedProperty::Scale: transform().localScale = baseScale_ * v; break;
            case AnimatedProperty::Position: transform().localPosition = basePosition_ + v; break;
            case AnimatedProperty::Alpha: {
                std::vector<Graphic*> graphics;
                gameObject().GetComponentsInChildren(graphics);
                for (Graphic* g : graphics) g->color.a = v.x;
                break;
            }
        }
    }
}

}  // namespace engine
