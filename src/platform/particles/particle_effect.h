// A particle effect: burst and looping emission into a fixed-capacity array of live particles,
// simulated once per frame in world space; the renderer reads particles() to draw them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace kv {

class ParticleEffectSystem;

struct Particle {
    glm::vec3 position{0.0f};  // world space
    glm::vec3 velocity{0.0f};
    glm::vec4 color{1.0f};
    float size = 0.1f;
    float age = 0.0f;
    float lifetime = 1.0f;
};

class ParticleEffect : public Component {
  public:
    // Configuration (scene data).
    // Most particles alive at once; read when the effect wakes, plays or emits, and reserved then.
    int capacity = 64;
    bool playOnAwake = false;
    bool looping = false;          // emits at `rate` until stopped
    float duration = 1.0f;         // seconds of emission at `rate` when not looping
    int burstCount = 10;           // particles emitted at once when play() starts
    float rate = 0.0f;             // particles per second while emitting
    float lifetime = 1.0f;         // seconds each particle lives
    float speed = 2.0f;            // initial speed along the emission direction
    float spreadDegrees = 30.0f;   // half-angle of the emission cone; 180 is every direction
    glm::vec3 direction{0, 1, 0};  // local to the effect's object
    float shapeRadius = 0.0f;      // particles start within this sphere around the object
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float startSize = 0.2f;
    float endSize = 0.2f;
    float gravity = 0.0f;  // world units per second² pulling towards -Y
    bool unscaledTime = false;
    uint32_t seed = 0;  // 0: taken from the object's id, so runs repeat

    // Emits the burst and starts timed or looping emission; restarts when already playing.
    void play();
    // Ends emission; live particles finish their lives unless clear is true.
    void stop(bool clear = false);
    void clear();
    // Emits count particles now, playing or not (up to capacity; the rest are dropped).
    void emit(int count);
    // Playing: emitting, or particles of this play still alive.
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    // Live particles in no particular order; valid until the next simulate, emit or clear.
    std::span<const Particle> particles() const { return particles_; }

    // Advances by seconds (the system passes scaled or unscaled frame time as asked).
    void simulate(float seconds);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void reserve();
    void spawn(const glm::vec3& origin, const glm::vec3& axis);
    float random01();

    std::vector<Particle> particles_;
    int capacity_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    float emitTime_ = 0.0f;
    float emitCarry_ = 0.0f;
    uint32_t rng_ = 0;
    ParticleEffectSystem* system_ = nullptr;
};

}  // namespace kv
