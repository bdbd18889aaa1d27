// LinkNotice: says on screen, for a few seconds, that a link could not be opened (no app on the
// device for it, or none that would start); one notice at a time however many presses failed.
#pragma once

#include <cstdint>

#include "platform/core/engine.h"
#include "platform/core/single_instance.h"

namespace kv {
class Scene;
}

namespace widgets {

class LinkNotice : public kv::Component {
  public:
    // The engine's one notice: the first made; a later copy removes itself.
    static kv::InstanceSlot<LinkNotice> instance;

    kv::Ref<kv::GameObject> pill;
    float showSeconds = 3.0f;

    static constexpr const char* kMessage = "No app on this device can open this link";

    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    void Update() override;

    bool shown() const;

  private:
    uint64_t seen_ = 0;
    float left_ = 0.0f;
};

// The notice on a canvas of its own above every other (adverts and the consent form included),
// which survives scene loads; made in the first scene that asks, found by later ones.
LinkNotice& ensureLinkNotice(kv::Scene& scene);

}  // namespace widgets
