// The audio output of headless runs and machines without a device: plays nothing, records its voices.
#pragma once

#include <vector>

#include "platform/audio/audio_backend.h"

namespace kv {

class NullAudioBackend : public AudioBackend {
  public:
    struct Voice {
        VoiceId id = 0;
        uint64_t clipSerial = 0;
        double offset = 0.0;
        VoiceParams params;
    };

    NullAudioBackend();
    std::string describe() const override { return "null"; }
    VoiceId startVoice(const AudioClip& clip, double offsetSeconds, const VoiceParams& params) override;
    void updateVoice(VoiceId voice, const VoiceParams& params) override;
    void stopVoice(VoiceId voice) override;
    void setListener(float gain) override { listenerGain_ = gain; }
    void forgetClip(uint64_t) override {}
    int liveVoices() const override { return static_cast<int>(voices_.size()); }

    // What would be heard: the live voices with their latest parameters.
    const std::vector<Voice>& voices() const { return voices_; }
    const Voice* voice(VoiceId id) const;
    float listenerGain() const { return listenerGain_; }

  private:
    std::vector<Voice> voices_;
    VoiceId next_ = 1;
    float listenerGain_ = 1.0f;
};

}  // namespace kv
