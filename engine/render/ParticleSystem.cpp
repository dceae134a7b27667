/*
 * Simulates particles frame by frame, but only while there is work to do. Play restarts the clock,
 * emits a burst and turns ticking on; Update then ages, moves and drops particles, emits the
 * steady share, and turns ticking off once playback has ended and no particle is left. Emit and
 * Update keep a static list of the systems that hold particles in step, and the destructor takes
 * the system off it.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace engine {

// A looping system plays from the start; one that does not loop waits for Play.
void ParticleSystem::Awake() {
    playing_ = looping;
    SetTicking(playing_);
}

void ParticleSystem::Play() {
    playing_ = true;
    playTime_ = 0.0f;
    ++playCount_;
    Emit(burstCount);
    SetTicking(true);
}

// Living particles fly on until their lifetime ends; Update stops ticking after the last one.
void ParticleSystem::Stop() { playing_ = false; }

ParticleSystem::~ParticleSystem() { Listed(false); }

std::vector<ParticleSystem*>& ParticleSystem::WithParticlesList() {
    static std::vector<ParticleSystem*> list;
    return list;
}

// The early return keeps one entry per system and guarantees that the erase below finds it.
void ParticleSystem::Listed(bool listed) {
    if (listed == listed_) return;
    listed_ = listed;
    std::vector<ParticleSystem*>& list = WithParticlesList();
    if (listed) list.push_back(this);
    else list.erase(std::find(list.begin(), list.end(), this));
}

// Particles use their own random stream so effects never shift the game's random draws.
namespace {
constexpr uint32_t kParticleSeed = 0x9e3779b9u;
// Must never be zero: the shifts and xors in Emit would then yield zero for good.
uint32_t randomState = kParticleSeed;
}  // namespace

void ParticleSystem::ResetRandomForTests() { randomState = kParticleSeed; }

void ParticleSystem::Emit(int count) {
    auto next = [] {
        randomState ^= randomState << 13;
        randomState ^= randomState >> 17;
        randomState ^= randomState << 5;
        return static_cast<float>(randomState & 0xffffff) / static_cast<float>(0xffffff) * 2.0f - 1.0f;
    };
    glm::vec3 origin = transform().position();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        glm::vec3 dir{next(), next(), next()};
        // A vector this short has no usable direction, and normalizing a zero one would divide by
        // zero.
        if (glm::length(dir) < 1e-3f) dir = {0.0f, 1.0f, 0.0f};
        glm::vec3 offset = glm::vec3(next(), next(), next()) * emitBoxSize * 0.5f;
        particles_.push_back({origin + offset, glm::normalize(dir) * startSpeed, 0.0f, startLifetime});
    }
    Listed(!particles_.empty());
}

void ParticleSystem::Update() {
    float dt = Time::deltaTime;
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    Listed(!particles_.empty());
    if (playing_ && emissionRateOverTime > 0.0f) {
        emitDebt_ += emissionRateOverTime * dt;
        // The fraction carries over: 30 per second at 0.02 s owes 0.6 and emits none, the next
        // frame owes 1.2, emits one and keeps 0.2.
        int whole = static_cast<int>(emitDebt_);
        emitDebt_ -= static_cast<float>(whole);
        Emit(whole);
    }
    playTime_ += dt;
    if (!looping && playTime_ >= duration) playing_ = false;
    // Asleep while there is nothing to move or emit: a tower of idle bursts costs nothing.
    if (!playing_ && particles_.empty()) SetTicking(false);
}

}  // namespace engine
