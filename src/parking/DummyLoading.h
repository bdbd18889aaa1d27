// The parking mode's loading overlay: whenever shown it counts 0 to 100 % over ten seconds of real
// time with a filling bar, then hides itself (on scaled time, so it waits while time is stopped).
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/tween/tween_system.h"

namespace kv {
class Image;
class Text;
}  // namespace kv
namespace ads {
class MediationHandler;
}

class DummyLoading : public kv::Component {
  public:
    kv::Ref<kv::Text> loadingTxt;
    kv::Ref<kv::Text> Progress_Txt;
    kv::Ref<kv::Image> FillBar;
    ads::MediationHandler* mediation = nullptr;  // never looked up or used

    static constexpr float kSeconds = 10.0f;

    void OnEnable() override;
    void OnDisable() override;
    void Loading();

    int count() const { return count_; }

  private:
    int count_ = 0;
    kv::Tween countTween_;
    kv::Tween fillTween_;
};
