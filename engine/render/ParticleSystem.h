#pragma once
// Particles: bursts on Play and a steady emission rate over time, simulated every frame.
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/InstanceList.h"

namespace engine {

class ParticleSystem : public Component, public InstanceList<ParticleSystem> {
public:

    // Settings.
    int burstCount = 16;           // particles emitted by Play
    float emissionRateOverTime = 0.0f;  // particles per second while playing
    float startLifetime = 0.6f;
    float startSpeed = 3.0f;
    float startSize = 0.15f;
    float endSize = 0.0f;
    Color startColor = Colors::white;
    Color endColor{1, 1, 1, 0};
    glm::vec3 gravity{0.0f};
    glm::vec3 emitBoxSize{0.0f};   // particles start at random points of this box around the object
    bool looping = false;          // plays from the start and never ends by itself (Stop ends it)
    float duration = 1.0f;         // how long a Play of a system that does not loop lasts
    int maxParticles = 500;

    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float lifetime;
    };

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    int playCount() const { return playCount_; }
    const std::vector<Particle>& particles() const { return particles_; }

    void Awake() override;
    void Update() override;
    ~ParticleSystem() override;

    // The systems that hold particles now, in no order (sort by placeInAll() for creation
    // order): the renderer visits these, not the thousands of idle bursts of a tower.
    static const std::vector<ParticleSystem*>& WithParticles() { return WithParticlesList(); }

    // Tests: the particles' random stream back to where a process starts it.
    static void ResetRandomForTests();

    // Every particle system that exists, in creation order (for the windowed renderer).

private:
    void Emit(int count);
    void Listed(bool listed);
    static std::vector<ParticleSystem*>& WithParticlesList();

    std::vector<Particle> particles_;
    bool playing_ = false;
    int playCount_ = 0;
    float emitDebt_ = 0.0f;
    float playTime_ = 0.0f;
    bool listed_ = false;  // in WithParticles()
};

}  // namespace engine
