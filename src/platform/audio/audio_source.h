// A component that plays clips: one main clip (looping or not) and overlapping one-shots.
// Its state (isPlaying, time) follows the engine's real-time clock whether or not a device renders it,
// so game logic behaves the same headless and with sound.
#pragma once

#include <array>
#include <cstdint>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace kv {

class AudioSystem;

class AudioSource : public Component {
  public:
    // One-shots that can overlap on one source; a further one replaces the oldest.
    static constexpr int kMaxOneShots = 16;

    // Starts the main clip when the component is enabled (scene start, object shown).
    bool playOnAwake = true;

    const AudioClipRef& clip() const { return clip_; }
    // Changing the clip stops the main clip (one-shots go on), as a new clip starts from its beginning.
    void setClip(AudioClipRef clip);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    // A muted source keeps playing silently, so unmuting is heard at once.
    bool mute() const { return mute_; }
    void setMute(bool mute) { mute_ = mute; }
    float volume() const { return volume_; }
    void setVolume(float volume);  // clamped to [0, 1]
    float pitch() const { return pitch_; }
    void setPitch(float pitch);  // clamped to [0, 3]; 0 holds every voice where it is

    // Play position of the main clip in seconds; 0 while stopped unless set for the next play().
    double time() const;
    // Seeks the playing main clip, or sets where the next play() starts; clamped into the clip.
    void setTime(double seconds);

    // Starts the main clip from the position set by setTime (else 0); restarts it when already playing.
    // With no clip: nothing happens (logged once for this source).
    void play();
    // Plays the clip once over whatever plays, at volume × volumeScale; ignores loop. A null clip
    // does nothing (logged once for this source).
    void playOneShot(const AudioClipRef& clip, float volumeScale = 1.0f);
    // Ends the main clip and every one-shot.
    void stop();
    // The main clip or any one-shot is playing.
    bool isPlaying() const;
    // One-shots still sounding.
    int playingOneShots() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class AudioSystem;
    struct Voice {
        AudioClipRef clip;
        double basePosition = 0.0;  // clip seconds at baseClock
        double baseClock = 0.0;     // real seconds of the engine clock
        float scale = 1.0f;
        uint32_t serial = 0;  // bumped on each (re)start, so the renderer restarts too
        bool active = false;
        // Renderer side.
        VoiceId rendered = 0;
        uint32_t renderedSerial = 0;
    };

    double now() const;
    double positionOf(const Voice& v, double clock, bool looping) const;
    bool ended(const Voice& v, double clock, bool looping) const;
    void rebase();
    void settle();
    void startMain(double position);

    AudioClipRef clip_;
    bool loop_ = false;
    bool mute_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    double pendingTime_ = 0.0;
    Voice main_;
    std::array<Voice, kMaxOneShots> oneShots_{};
    uint32_t nextSerial_ = 1;
    AudioSystem* system_ = nullptr;
    bool reportedNoClip_ = false;
};

}  // namespace kv
