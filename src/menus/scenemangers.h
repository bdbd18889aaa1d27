// scenemangers: the hub's buttons — the runner and the parking puzzle, each after 7 seconds behind a
// loading panel, and the cross-promotion store link.
#pragma once

#include <string>

#include "ads/MediationHandler.h"
#include "platform/core/engine.h"

class scenemangers : public kv::Component {
  public:
    kv::Ref<MediationHandler> mediation;

    // Scene data: the panel shown while a mode waits to load; the loading screen the runner's
    // load goes through (when absent the scene is loaded directly); the other game's store page.
    kv::Ref<kv::GameObject> loadingpanel;
    kv::Ref<kv::GameObject> loadingToGamePlay;
    std::string bikeGameUrl;

    static constexpr float kModeDelay = 7.0f;

    void Start() override;

    // Button handlers.
    void gameplay();
    void ParkingJAm();
    void BikeGame_Link();
    // The hub's way back: the main menu (build index 1), with its settings, free coins and shop.
    void BackToMainMenu();

    // The delayed calls.
    void LoadScene();
    void LoadScene_Parking_Jam();

  private:
    void showinterstail();
    void loadinterstail();
};
