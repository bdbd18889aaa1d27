// RevivePilot: answers the run's revive offer as a player would, through taps on its buttons —
// first aid while there is any, the rewarded video when the stock is empty and an advert is ready,
// otherwise No thanks — so an autopiloted run exercises the reward path end to end.
#pragma once

#include <string_view>

#include "platform/core/object.h"

#include "platform/core/engine.h"

namespace kv {
class Button;
}

class RevivePilot : public kv::Component {
  public:
    // Frames between seeing the offer (or the video's confirm panel) and tapping, like a reaction.
    int reactionFrames = 30;

    void Update() override;

    int firstAidTaps() const { return firstAid_; }
    int videoTaps() const { return video_; }
    int declines() const { return declines_; }

  private:
    enum class Answer { None, FirstAid, Video, NoThanks };
    // Finds the panels' buttons by name; looked up again (at most once a second) while missing.
    void findButtons();
    // The button when it is shown and the front-most widget at its middle.
    kv::Button* shown(const kv::Ref<kv::Button>& button) const;
    bool tap(kv::Button* button);
    Answer choose() const;

    kv::Ref<kv::Button> firstAidButton_, videoButton_, declineButton_, watchButton_;
    uint64_t lookedAt_ = 0;

    uint64_t seenAt_ = 0;  // frame in which the current panel was first seen; 0 when none
    bool videoAsked_ = false;
    int firstAid_ = 0, video_ = 0, declines_ = 0;
};
