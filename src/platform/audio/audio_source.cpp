// Playback state of a source, kept against the engine's real-time clock: a voice is a start position
// and the clock reading it was taken at, so position and end follow from the clock and the pitch.
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/log/log.h"

namespace kv {
namespace {
// Derives what a source is playing from clock readings instead of advancing counters. Each voice
// stores a position and the clock value at which it held, and queries work out the rest from the
// current pitch. A change of pitch or looping therefore first retires finished voices and rebases
// the others, so that time already played keeps its old rate. The main voice follows the source's
// clip and loop setting, while one-shots carry their own clip and play through once.
constexpr double kEpsilon = 1e-9;
}

double AudioSource::now() const {
    return engine().time().unscaledTime();
}

// With base position 0.5, base clock 10, clock 12 and pitch 1.5 the result is 3.5; looping over a
// 2 second clip wraps it to 1.5. Without looping it may run past the clip's length, which is what
// ended() looks for.
double AudioSource::positionOf(const Voice& v, double clock, bool looping) const {
    double p = v.basePosition + (clock - v.baseClock) * static_cast<double>(pitch_);
    if (looping && v.clip) {
        const double length = v.clip->length();
        if (length > 0.0 && p >= length) p = std::fmod(p, length);
    }
    return p;
}

// The active test comes first because an idle voice may have no clip to dereference. A looping
// voice never ends by the clock. The epsilon keeps rounding error from leaving a finished voice
// just short of its end.
bool AudioSource::ended(const Voice& v, double clock, bool looping) const {
    return !v.active || (!looping && positionOf(v, clock, false) + kEpsilon >= v.clip->length());
}

// Must run while the old pitch and loop setting are still in place. After 2 seconds at pitch 1, a
// switch to pitch 2 rebases to position 2, so one second later the position is 4; from the
// original base it would jump to 6.
void AudioSource::rebase() {
    const double clock = now();
    if (main_.active) {
        main_.basePosition = positionOf(main_, clock, loop_);
        main_.baseClock = clock;
    }
    for (Voice& v : oneShots_)
        if (v.active) {
            v.basePosition = positionOf(v, clock, false);
            v.baseClock = clock;
        }
}

// Run before the loop setting changes, or a voice that had finished would come back to life at a
// wrapped position.
void AudioSource::settle() {
    const double clock = now();
    if (main_.active && ended(main_, clock, loop_)) main_.active = false;
    for (Voice& v : oneShots_)
        if (v.active && ended(v, clock, false)) v.active = false;
}

// Setting the same clip again leaves playback alone. A different one cuts the main voice and drops
// any pending seek, but one-shots carry on with their own clips.
void AudioSource::setClip(AudioClipRef clip) {
    if (clip == clip_) return;
    main_.active = false;
    main_.clip.reset();
    clip_ = std::move(clip);
    pendingTime_ = 0.0;
}

void AudioSource::setLoop(bool loop) {
    if (loop == loop_) return;
    settle();
    rebase();
    loop_ = loop;
}

void AudioSource::setVolume(float volume) {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void AudioSource::setPitch(float pitch) {
    // A non-finite pitch falls back to normal speed, whereas a pitch of 0 is accepted and freezes
    // positions.
    const float clamped = std::isfinite(pitch) ? std::clamp(pitch, 0.0f, 3.0f) : 1.0f;
    if (clamped == pitch_) return;
    settle();
    rebase();
    pitch_ = clamped;
}

double AudioSource::time() const {
    if (main_.active) {
        const double clock = now();
        // The active flag can outlast the voice because const queries do not settle, so the end is
        // tested here as well.
        return ended(main_, clock, loop_) ? 0.0 : positionOf(main_, clock, loop_);
    }
    return pendingTime_;
}

void AudioSource::setTime(double seconds) {
    const double length = clip_ ? clip_->length() : 0.0;
    double t = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
    if (length <= 0.0)
        t = 0.0;
    else if (t >= length)
        t = std::nextafter(length, 0.0);
    pendingTime_ = t;
    // Retires a finished voice first, so that seeking after the end does not restart it.
    settle();
    if (main_.active) startMain(t);
}

void AudioSource::startMain(double position) {
    main_.clip = clip_;
    main_.basePosition = position;
    main_.baseClock = now();
    main_.scale = 1.0f;
    // Seeks draw a new serial too, from the counter that one-shots share.
    main_.serial = nextSerial_++;
    main_.active = true;
}

void AudioSource::play() {
    if (!clip_) {
        // The flag is shared with playOneShot(), so a source logs only the first of either
        // mistake.
        if (!reportedNoClip_) {
            reportedNoClip_ = true;
            log::errorf("AudioSource on \"{}\": play() with no clip; nothing plays", gameObject().name());
        }
        return;
    }
    // Calling play() during playback restarts the main voice. The pending position is used once;
    // the next call begins at 0 unless another seek is made.
    startMain(pendingTime_);
    pendingTime_ = 0.0;
}

void AudioSource::playOneShot(const AudioClipRef& clip, float volumeScale) {
    if (!clip) {
        if (!reportedNoClip_) {
            reportedNoClip_ = true;
            log::errorf("AudioSource on \"{}\": playOneShot() with no clip; nothing plays",
                        gameObject().name());
        }
        return;
    }
    // Frees the slots of finished one-shots before the search, so a sounding one is replaced only
    // when none is idle.
    settle();
    Voice* slot = nullptr;
    for (Voice& v : oneShots_)
        if (!v.active) {
            slot = &v;
            break;
        }
    if (!slot)  // every slot sounding: the oldest one gives way, it would have ended first
        slot = &*std::min_element(oneShots_.begin(), oneShots_.end(),
                                  [](const Voice& a, const Voice& b) { return a.serial < b.serial; });
    slot->clip = clip;
    slot->basePosition = 0.0;
    slot->baseClock = now();
    // There is no upper limit, so a scale may amplify. A non-finite scale gives a silent voice
    // that still takes a slot.
    slot->scale = std::isfinite(volumeScale) ? std::max(0.0f, volumeScale) : 0.0f;
    slot->serial = nextSerial_++;
    slot->active = true;
}

void AudioSource::stop() {
    main_.active = false;
    for (Voice& v : oneShots_) v.active = false;
    pendingTime_ = 0.0;
}

bool AudioSource::isPlaying() const {
    const double clock = now();
    if (main_.active && !ended(main_, clock, loop_)) return true;
    for (const Voice& v : oneShots_)
        if (v.active && !ended(v, clock, false)) return true;
    return false;
}

int AudioSource::playingOneShots() const {
    const double clock = now();
    int n = 0;
    for (const Voice& v : oneShots_)
        if (v.active && !ended(v, clock, false)) ++n;
    return n;
}

void AudioSource::OnEnable() {
    system_ = engine().services().get<AudioSystem>();
    if (system_) system_->attach(*this);
    // Runs on every enable, not just the first.
    if (playOnAwake && clip_) play();
}

void AudioSource::OnDisable() {
    stop();
    if (system_) system_->detach(*this);
    system_ = nullptr;
}

void AudioSource::OnDestroy() {
    // After OnDisable() the pointer is null, so the source is not detached twice.
    if (system_) system_->detach(*this);
    system_ = nullptr;
}

}  // namespace kv
