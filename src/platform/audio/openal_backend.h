// Audio output through OpenAL Soft: one device and context, clips as AL buffers, a fixed set of AL sources.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/audio_backend.h"

namespace kv {

class OpenAlBackend : public AudioBackend {
  public:
    // Opens the default device (ALSOFT_DRIVERS and ALSOFT_CONF choose it). nullptr and a reason
    // when no device or context can be made.
    static std::unique_ptr<OpenAlBackend> open(std::string& reason, int maxVoices = 48);
    ~OpenAlBackend() override;

    std::string describe() const override;
    VoiceId startVoice(const AudioClip& clip, double offsetSeconds, const VoiceParams& params) override;
    void updateVoice(VoiceId voice, const VoiceParams& params) override;
    void stopVoice(VoiceId voice) override;
    void setListener(float gain) override;
    void forgetClip(uint64_t clipSerial) override;
    int liveVoices() const override;

    struct Impl;

  private:
    explicit OpenAlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace kv
