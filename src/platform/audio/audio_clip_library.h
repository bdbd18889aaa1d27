// Clips by name, so that game code can ask for the sound it wants ("coin", "horn") without owning it.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/audio/audio_clip.h"

namespace kv {

class AudioClipLibrary {
  public:
    // Adds or replaces the clip under its own name; a null clip is ignored.
    void add(AudioClipRef clip);
    // The clip of that name, or nullptr; an unknown name is logged once per name.
    AudioClipRef get(std::string_view name) const;
    bool contains(std::string_view name) const;
    size_t size() const { return clips_.size(); }

  private:
    std::unordered_map<std::string, AudioClipRef> clips_;
    mutable std::unordered_set<std::string> reported_;
};

}  // namespace kv
