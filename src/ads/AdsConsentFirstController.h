// AdsConsentFirstController: the launch scene's privacy notice with its accept button, the user
// splash, and the timed hand-over to the main menu with the app-open advert between its waits.
#pragma once

#include <string>

#include "platform/core/engine.h"

class AdsConsentFirstController : public kv::Component {
  public:
    kv::Ref<kv::GameObject> UserSplash;
    kv::Ref<kv::GameObject> privacyPolicySplash;
    std::string PrivacyLink;  // set in the scene

    // Seconds of scaled time before the app-open advert is offered, and after it.
    static constexpr float kFirstWait = 9.0f;
    static constexpr float kSecondWait = 2.0f;
    static constexpr int kMenuBuildIndex = 1;

    void Awake() override;
    void Start() override;

    // Buttons of the privacy notice.
    void Okbutton();
    void PrivacyOpen();

    void UserSplashScreen();

  private:
    kv::Routine MainMenu();
    bool handingOver_ = false;
};
