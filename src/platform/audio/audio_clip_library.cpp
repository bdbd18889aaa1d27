// The clip library: a name lookup that reports each unknown name once rather than every frame.
#include "platform/audio/audio_clip_library.h"

#include "platform/log/log.h"

namespace kv {

void AudioClipLibrary::add(AudioClipRef clip) {
    if (!clip) return;
    clips_[clip->name()] = std::move(clip);
}

AudioClipRef AudioClipLibrary::get(std::string_view name) const {
    std::string key(name);
    if (auto it = clips_.find(key); it != clips_.end()) return it->second;
    if (reported_.insert(key).second)
        log::errorf("Audio clip \"{}\" is not in the clip library; it plays nothing", key);
    return nullptr;
}

bool AudioClipLibrary::contains(std::string_view name) const {
    return clips_.count(std::string(name)) != 0;
}

}  // namespace kv
