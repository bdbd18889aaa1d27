// The null output: voices are accepted and recorded with their parameters, and no sound is made.
#include "platform/audio/null_audio_backend.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"

namespace kv {

// Room for 64 voices is set aside up front, so starting up to that many at once does not allocate.
NullAudioBackend::NullAudioBackend() {
    voices_.reserve(64);
}

// Ids count up from 1 and skip 0 when the counter wraps, because callers read 0 as no voice.
VoiceId NullAudioBackend::startVoice(const AudioClip& clip, double offsetSeconds, const VoiceParams& params) {
    const VoiceId id = next_++;
    if (next_ == 0) next_ = 1;
    voices_.push_back({id, clip.serial(), offsetSeconds, params});
    return id;
}

void NullAudioBackend::updateVoice(VoiceId id, const VoiceParams& params) {
    for (Voice& v : voices_)
        if (v.id == id) v.params = params;
}

// The last voice fills the gap, so order changes; an unknown id is ignored.
void NullAudioBackend::stopVoice(VoiceId id) {
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == id; });
    if (it == voices_.end()) return;
    *it = voices_.back();
    voices_.pop_back();
}

// The pointer goes into the vector, so it holds only until the next start or stop.
const NullAudioBackend::Voice* NullAudioBackend::voice(VoiceId id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

}  // namespace kv
