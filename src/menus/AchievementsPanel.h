// AchievementsPanel: the shop's Achievements tab. One card per achievement shows its goal, its
// progress and its reward; a reached one is claimed with a tap on its button, once.
#pragma once

#include <vector>

#include "platform/core/engine.h"

namespace kv {
class Button;
class Image;
class Text;
}  // namespace kv

class AchievementsPanel : public kv::Component {
  public:
    struct Card {
        kv::Ref<kv::Text> progress;
        kv::Ref<kv::Image> bar;
        kv::Ref<kv::Button> claim;
        kv::Ref<kv::Image> claimLook;
        kv::Ref<kv::Text> claimLabel;
        kv::Ref<kv::GameObject> claimed;  // the check shown once paid
    };
    // In the order of goals::achievements().
    std::vector<Card> cards;
    kv::Ref<kv::Text> summary;

    // Shows the stored state; runs whenever the tab is shown.
    void OnEnable() override;
    void refresh();
    // The button handler of card `index`: pays a reached, unclaimed achievement; returns the coins.
    int Claim(int index);

  private:
    // Values each card shows now, so a refresh rewrites only what changed.
    struct Shown {
        int progress = -1;
        int state = -1;
    };
    std::vector<Shown> shown_;
};
