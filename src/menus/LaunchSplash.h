// LaunchSplash: the launch scene's plain splash; it hands over to build index 1 after its waits.
#pragma once

#include <functional>

#include "platform/core/engine.h"

// Stands where the consent flow will run: the same waits, the same hand-over, nothing asked.
class LaunchSplash : public kv::Component {
  public:
    // Seconds of scaled time before the app-open advert is offered, and after it.
    float firstWait = 9.0f;
    float secondWait = 2.0f;
    // Offered between the two waits; empty while no ad manager is wired.
    std::function<void()> offerAppOpenAd;

    static constexpr int kMenuBuildIndex = 1;

    void Awake() override;
    void Start() override;

  private:
    kv::Routine MainMenu();
};
