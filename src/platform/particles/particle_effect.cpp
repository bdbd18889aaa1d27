// Particle emission and simulation. The live particles sit packed at the front of an array reserved
// to the capacity, and a dead one is replaced by the last, so nothing allocates while the effect runs.
#include "platform/particles/particle_effect.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/particles/particle_effect_system.h"

namespace kv {
namespace {

// Ages are sums of frame times; a particle is over when its age is within this of its lifetime.
constexpr float kAgeEpsilon = 1e-5f;

void basisAround(const glm::vec3& axis, glm::vec3& u, glm::vec3& v) {
    const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    u = glm::normalize(glm::cross(helper, axis));
    v = glm::cross(axis, u);
}

}  // namespace

float ParticleEffect::random01() {
    // xorshift32: cheap, and private to the effect so effects never disturb the game's random sequence.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleEffect::reserve() {
    // The limit follows the field (code often sets it after the component woke); memory only grows.
    capacity_ = std::max(1, capacity);
    if (particles_.capacity() < static_cast<size_t>(capacity_))
        particles_.reserve(static_cast<size_t>(capacity_));
    if (particles_.size() > static_cast<size_t>(capacity_)) particles_.resize(static_cast<size_t>(capacity_));
    if (rng_ == 0) {
        rng_ = seed ? seed : (objectId().index * 2654435761u) ^ 0x9e3779b9u;
        if (rng_ == 0) rng_ = 1;
    }
}

void ParticleEffect::spawn(const glm::vec3& origin, const glm::vec3& axis) {
    const float spread = glm::radians(std::clamp(spreadDegrees, 0.0f, 180.0f));
    const float cosTheta = 1.0f - random01() * (1.0f - std::cos(spread));
    const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
    const float phi = random01() * glm::two_pi<float>();
    glm::vec3 u, v;
    basisAround(axis, u, v);
    const glm::vec3 dir = axis * cosTheta + (u * std::cos(phi) + v * std::sin(phi)) * sinTheta;

    Particle p;
    p.position = origin;
    if (shapeRadius > 0.0f) {
        const float z = random01() * 2.0f - 1.0f;
        const float a = random01() * glm::two_pi<float>();
        const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
        p.position += glm::vec3(r * std::cos(a), r * std::sin(a), z) * (shapeRadius * std::cbrt(random01()));
    }
    p.velocity = dir * speed;
    p.color = startColor;
    p.size = startSize;
    p.age = 0.0f;
    p.lifetime = std::max(lifetime, 1e-3f);
    particles_.push_back(p);
}

void ParticleEffect::emit(int count) {
    reserve();
    if (count <= 0) return;
    const Transform& t = transform();
    const glm::vec3 origin = t.position();
    glm::vec3 axis = glm::length(direction) > 1e-6f ? glm::normalize(direction) : glm::vec3(0, 1, 0);
    axis = glm::normalize(t.rotation() * axis);
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < capacity_; ++i) spawn(origin, axis);
    if (!particles_.empty()) playing_ = true;
}

void ParticleEffect::play() {
    reserve();
    playing_ = true;
    emitting_ = looping ? rate > 0.0f : duration > 0.0f && rate > 0.0f;
    emitTime_ = 0.0f;
    emitCarry_ = 0.0f;
    emit(burstCount);
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleEffect::stop(bool clearParticles) {
    emitting_ = false;
    if (clearParticles) particles_.clear();
    playing_ = !particles_.empty();
}

void ParticleEffect::clear() {
    particles_.clear();
    playing_ = emitting_;
}

void ParticleEffect::simulate(float seconds) {
    if (!(seconds > 0.0f)) return;  // a time scale of 0 holds every particle where it is
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += seconds;
        if (p.age + kAgeEpsilon >= p.lifetime) {
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y -= gravity * seconds;
        p.position += p.velocity * seconds;
        const float t = p.age / p.lifetime;
        p.color = startColor + (endColor - startColor) * t;
        p.size = startSize + (endSize - startSize) * t;
        ++i;
    }
    if (emitting_) {
        float span = seconds;
        if (!looping) {
            span = std::min(seconds, duration - emitTime_);
            if (emitTime_ + seconds + kAgeEpsilon >= duration) emitting_ = false;
        }
        emitTime_ += seconds;
        emitCarry_ += rate * std::max(0.0f, span);
        const float whole = std::floor(emitCarry_ + kAgeEpsilon);
        emitCarry_ = std::max(0.0f, emitCarry_ - whole);
        emit(static_cast<int>(whole));
    }
    if (!emitting_ && particles_.empty()) playing_ = false;
}

void ParticleEffect::Awake() {
    reserve();
}

void ParticleEffect::OnEnable() {
    system_ = engine().services().get<ParticleEffectSystem>();
    if (system_) system_->attach(*this);
    if (playOnAwake) play();
}

void ParticleEffect::OnDisable() {
    emitting_ = false;
    particles_.clear();
    playing_ = false;
    if (system_) system_->detach(*this);
    system_ = nullptr;
}

void ParticleEffect::OnDestroy() {
    if (system_) system_->detach(*this);
    system_ = nullptr;
}

}  // namespace kv
