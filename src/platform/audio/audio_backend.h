// What an audio output must do for the audio system: hold clips and play voices with gain and pitch.
// The playback state that game code sees is kept by the sources themselves; a backend only renders it.
#pragma once

#include <cstdint>
#include <string>

namespace kv {

class AudioClip;

using VoiceId = uint32_t;  // 0 = no voice

struct VoiceParams {
    float gain = 1.0f;   // already includes mute, source volume, one-shot scale and listener volume
    float pitch = 1.0f;  // > 0
    bool loop = false;
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    // A short name for the log ("null", "OpenAL Soft: <device>").
    virtual std::string describe() const = 0;
    // Starts the clip at offsetSeconds (clip time, pitch 1). Returns 0 when no voice is free;
    // the caller treats that voice as inaudible and keeps its logical state.
    virtual VoiceId startVoice(const AudioClip& clip, double offsetSeconds, const VoiceParams& params) = 0;
    virtual void updateVoice(VoiceId voice, const VoiceParams& params) = 0;
    virtual void stopVoice(VoiceId voice) = 0;
    virtual void setListener(float gain) = 0;
    // The clip is gone; drop anything made from it.
    virtual void forgetClip(uint64_t clipSerial) = 0;
    // Voices currently started and not stopped.
    virtual int liveVoices() const = 0;
};

}  // namespace kv
