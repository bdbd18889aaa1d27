// LoadingToGamePlay: a loading screen that loads "SelectionScene" behind a bar that always fills
// step by step (0.009 a frame) and switches only when the bar is full.
#pragma once

#include <array>

#include "platform/core/engine.h"

namespace kv {
class Text;
}

class LoadingToGamePlay : public kv::Component {
  public:
    kv::Ref<kv::GameObject> loading;
    kv::Ref<kv::Text> loadingText;
    kv::Ref<kv::GameObject> loadingBar;
    bool gameplay = false;

    static constexpr float kStep = 0.009f;

    void Start() override;

    // "<size=35>{0}%</size>" with the fill times 100, no decimals.
    static void formatPercent(float fill, std::array<char, 32>& out);

  private:
    kv::Routine Load();
    std::array<char, 32> text_{};
};
