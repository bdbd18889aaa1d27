// The audio system: mirrors each source's logical voices onto the output once per frame.
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "platform/audio/openal_backend.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace kv {

namespace {
// More clips than the game has sounds.
constexpr size_t kRenderedClips = 128;
}  // namespace

// A null backend is replaced by the null output, so backend_ can be used without checks.
// hasDevice_ is worked out from the type of the finished backend_, which is declared before it and
// so is initialised first.
AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<NullAudioBackend>()),
      hasDevice_(dynamic_cast<NullAudioBackend*>(backend_.get()) == nullptr) {
    sources_.reserve(64);
    listeners_.reserve(4);
    rendered_.reserve(kRenderedClips);
}

// Sources still attached lose their back pointer, so none is left pointing at a destroyed system.
AudioSystem::~AudioSystem() {
    for (AudioSource* s : sources_) s->system_ = nullptr;
}

// Each source is listed once however often it is attached, so endFrame() renders it once a frame.
void AudioSystem::attach(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end()) sources_.push_back(&source);
}

// The voices are stopped before the lookup, so nothing sounds on after the pointer is dropped.
// Removal moves the last entry into the gap, so the list keeps no order.
void AudioSystem::detach(AudioSource& source) {
    silence(source);
    auto it = std::find(sources_.begin(), sources_.end(), &source);
    if (it == sources_.end()) return;
    *it = sources_.back();
    sources_.pop_back();
}

void AudioSystem::attach(AudioListener& listener) {
    if (std::find(listeners_.begin(), listeners_.end(), &listener) == listeners_.end())
        listeners_.push_back(&listener);
}

void AudioSystem::detach(AudioListener& listener) {
    std::erase(listeners_, &listener);
}

// The listener attached first decides; with none the volume counts as 1. A volume of 0.8 under a
// duck of 0.25 gives 0.2.
float AudioSystem::listenerGain() const {
    return (listeners_.empty() ? 1.0f : std::clamp(listeners_.front()->volume, 0.0f, 1.0f)) * duck_;
}

// Only the output side is cleared; the logical voice stays active. With renderedSerial at 0, the
// next render() sees a different serial and starts the voice again at its current position.
void AudioSystem::silence(AudioSource& source) {
    auto quiet = [&](AudioSource::Voice& v) {
        if (v.rendered) backend_->stopVoice(v.rendered);
        v.rendered = 0;
        v.renderedSerial = 0;
    };
    quiet(source.main_);
    for (auto& v : source.oneShots_) quiet(v);
}

void AudioSystem::render(AudioSource& source) {
    source.settle();
    const double clock = source.now();
    const bool frozen = source.pitch_ <= 0.0f;
    auto sync = [&](AudioSource::Voice& v, bool looping) {
        // renderedSerial may stay as it is, because a restart bumps serial and the two differ
        // again.
        if (!v.active) {
            if (v.rendered) backend_->stopVoice(v.rendered);
            v.rendered = 0;
            return;
        }
        VoiceParams params;
        // At pitch 0 the output voice is kept, silent and almost still, so raising the pitch needs
        // only an update. Otherwise volume 0.5 and scale 0.5 give gain 0.25.
        params.gain = source.mute_ || frozen ? 0.0f : source.volume_ * v.scale;
        params.pitch = frozen ? 0.001f : source.pitch_;
        params.loop = looping;
        if (v.renderedSerial == v.serial) {
            // Already started (or dropped for want of a free voice, which stays dropped).
            if (v.rendered) backend_->updateVoice(v.rendered, params);
            return;
        }
        // A new serial means a restart or a reused one-shot slot. The old output voice must end
        // here, as its id is overwritten below.
        if (v.rendered) backend_->stopVoice(v.rendered);
        const uint64_t serial = v.clip->serial();
        // The weak pointer lets the clip die while the list still knows its serial.
        if (std::none_of(rendered_.begin(), rendered_.end(),
                         [serial](const RenderedClip& r) { return r.serial == serial; }))
            rendered_.push_back({serial, v.clip});
        // The start offset comes from the clock, so a voice rendered late joins where it should be
        // by now. The serial is noted even when the output returns 0, which is what keeps a
        // dropped voice dropped.
        v.rendered = backend_->startVoice(*v.clip, source.positionOf(v, clock, looping), params);
        v.renderedSerial = v.serial;
    };
    sync(source.main_, source.loop_);
    for (auto& v : source.oneShots_) sync(v, false);
}

void AudioSystem::setDuck(float factor) {
    duck_ = std::clamp(factor, 0.0f, 1.0f);
}

void AudioSystem::endFrame(Engine&) {
    backend_->setListener(listenerGain());
    for (AudioSource* s : sources_) render(*s);
}

void AudioSystem::shutdown(Engine&) {
    for (AudioSource* s : sources_) silence(*s);
}

void AudioSystem::sceneLoaded(Engine&) {
    // Once the clip has expired, its serial is all that is left to name its buffer by.
    std::erase_if(rendered_, [this](const RenderedClip& r) {
        if (!r.clip.expired()) return false;
        backend_->forgetClip(r.serial);
        return true;
    });
}

AudioSystem& installAudio(Engine& engine, bool headless) {
    // A second call returns the first system and ignores its headless argument.
    if (auto* existing = engine.services().get<AudioSystem>()) return *existing;
    std::unique_ptr<AudioBackend> backend;
    if (!headless) {
        std::string reason;
        if (auto openal = OpenAlBackend::open(reason)) {
            log::infof("Audio: {}", openal->describe());
            backend = std::move(openal);
        } else {
            log::infof("Audio: {}; the game runs without sound", reason);
        }
    }
    if (!backend) backend = std::make_unique<NullAudioBackend>();
    auto& system = engine.addSystem(std::make_unique<AudioSystem>(std::move(backend)));
    engine.services().provideBorrowed(&system);
    engine.services().provideBorrowed(&system.clips());
    return system;
}

}  // namespace kv
