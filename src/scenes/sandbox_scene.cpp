// Spinning markers: an Update, a routine and a repeating delayed call, nothing else.
#include "scenes/sandbox_scene.h"

#include "platform/core/engine.h"

namespace scenes {
namespace {

class Spinner : public kv::Component {
  public:
    float degreesPerSecond = 90.0f;
    void Update() override { transform().rotate({0.0f, degreesPerSecond * time().deltaTime(), 0.0f}); }
};

// The routine only reads flip_ and the repeating call only changes it, so a new sign shows at the
// routine's next pass, up to half a second later.
class Pulser : public kv::Component {
  public:
    void Start() override {
        startRoutine(pulse());
        invokeRepeating("Flip", 1.0f, 1.0f, [this] { flip_ = -flip_; });
    }

  private:
    kv::Routine pulse() {
        for (;;) {
            // flip_ is 1 or -1, so the scale is 1.25 or 0.75.
            transform().setLocalScale(glm::vec3(1.0f + 0.25f * flip_));
            co_await kv::WaitSeconds{0.5f};
        }
    }
    float flip_ = 1.0f;
};

}  // namespace

void buildSandbox(kv::Scene& scene) {
    for (int i = 0; i < 3; ++i) {
        kv::GameObject* marker = scene.createObject("Marker " + std::to_string(i));
        // Centres the three markers on x = 0, at -2.5, 0 and 2.5.
        marker->transform().setPosition({2.5f * (i - 1), 0.0f, 10.0f});
        // Speeds are 45, 90 and 135 degrees per second.
        marker->addComponent<Spinner>()->degreesPerSecond = 45.0f * (i + 1);
        marker->addComponent<Pulser>();
    }
}

}  // namespace scenes
