// The audio service: owns the output device (or the null output) and the clip library, and renders
// every enabled AudioSource at the end of each frame.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip_library.h"
#include "platform/core/engine_system.h"

namespace kv {

class AudioListener;
class AudioSource;
class Engine;

class AudioSystem : public EngineSystem {
  public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    AudioBackend& backend() { return *backend_; }
    // False on the null output (headless, or no device could be opened).
    bool hasDevice() const { return hasDevice_; }
    AudioClipLibrary& clips() { return clips_; }

    void endFrame(Engine&) override;
    void shutdown(Engine&) override;
    // Drops output buffers of clips that nothing holds any more.
    void sceneLoaded(Engine&) override;

    // Used by AudioSource and AudioListener as they are enabled and disabled; not for game code.
    void attach(AudioSource& source);
    void detach(AudioSource& source);
    void attach(AudioListener& listener);
    void detach(AudioListener& listener);
    // Renders one source now (its voices start, change or end on the output).
    void render(AudioSource& source);
    void silence(AudioSource& source);

    // Everything is heard this much quieter (0..1) until set back to 1: a full-screen advert ducks
    // the game's sound while it is up. Sources keep their own volumes.
    void setDuck(float factor);
    float duck() const { return duck_; }
    // The gain the output is given: the listener's volume times the duck.
    float outputGain() const { return listenerGain(); }

  private:
    float listenerGain() const;

    std::unique_ptr<AudioBackend> backend_;
    bool hasDevice_ = false;
    float duck_ = 1.0f;
    AudioClipLibrary clips_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    // Clips the output has been given, so it can forget those that are gone. A reserved list: the
    // first voice of a clip late in a run must not allocate.
    struct RenderedClip {
        uint64_t serial;
        std::weak_ptr<const AudioClip> clip;
    };
    std::vector<RenderedClip> rendered_;
};

// Adds the audio system to the engine once and registers it (and its clip library) as services.
// Headless runs get the null output; otherwise OpenAL Soft is opened, falling back to the null
// output with one log line when no device opens. Returns the installed system.
AudioSystem& installAudio(Engine& engine, bool headless);

}  // namespace kv
