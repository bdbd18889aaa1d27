// GadgetManager: the shop's gadget tab — six upgrade levels per power-up bought with coins, each
// storing a longer duration where the power-up manager reads it; prices (or "Full") and level pips.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/sprite.h"
#include "progress/Strings.h"

namespace kv {
class Text;
}

class GadgetManager : public kv::Component {
  public:
    static constexpr char kJetpackLevelKey[] = "jetpackgadget";
    static constexpr char kShieldLevelKey[] = "shieldgadget";
    static constexpr char kMagnetLevelKey[] = "magnetgadget";
    std::string rocketgadget = kJetpackLevelKey;
    std::string shieldgadget = kShieldLevelKey;
    std::string magnetgadget = kMagnetLevelKey;
    static constexpr int maxjetpackgadgetupdate = 6;
    static constexpr int maxshieldgadgetupdate = 6;
    static constexpr int maxmagnetgadgetupdate = 6;
    // Seconds per level, entries 0 to 6; entry n is stored when level n is reached.
    std::vector<int32_t> jetpacktime, shieldTimer, magnetTimer;
    // Price of going from level n to n + 1, entries 0 to 5.
    std::vector<int32_t> coinsformagnet, coinsforshield, coinsforjetpack;
    kv::Ref<kv::Text> MagnetCoinText, JetpackCoinText, shieldcoinsText;
    std::vector<kv::Ref<kv::GameObject>> magnetBar, jetPackBar, shieldbar;
    Strings prefstring;
    kv::Sprite GreenBarSprite;

    // Optional scene data: the duration each gadget lasts now, shown as "12 s".
    kv::Ref<kv::Text> MagnetSecondsText, JetpackSecondsText, ShieldSecondsText;

    void Start() override;
    void Update() override;

    // Button handlers.
    void RocketupdateButtonClick();
    void ShieldUpdateButtonClick();
    void MagnetUpdateButtonClick();

    void IncreaseRocketGadget();
    void IncreaseShieldGadget();
    void IncreaseMagnetGadget();

    int getRocketGadgetLength();
    int getShieldGadgetLength();
    int getMagnetGadgetLength();
    int getRocketime();
    int getSHieldTime();
    int getMagnetTime();

    // A stored level as the shop uses it: anything outside 0..6 is brought inside.
    static int usableLevel(int stored);

  private:
    struct Gadget {
        const std::string& levelKey;
        const std::string& timeKey;
        const std::vector<int32_t>& seconds;
        const std::vector<int32_t>& prices;
        kv::Ref<kv::Text>& label;
        kv::Ref<kv::Text>& secondsLabel;
        std::vector<kv::Ref<kv::GameObject>>& pips;
    };
    Gadget jetpack() {
        return {rocketgadget,    prefstring.Rockettime, jetpacktime, coinsforjetpack,
                JetpackCoinText, JetpackSecondsText,    jetPackBar};
    }
    Gadget shield() {
        return {shieldgadget,    prefstring.ShieldTime, shieldTimer, coinsforshield,
                shieldcoinsText, ShieldSecondsText,     shieldbar};
    }
    Gadget magnet() {
        return {magnetgadget,   prefstring.MagnetTime, magnetTimer, coinsformagnet,
                MagnetCoinText, MagnetSecondsText,     magnetBar};
    }

    int level(const Gadget& g);
    int secondsAt(const Gadget& g, int level);
    void purchase(const Gadget& g);
    void increase(const Gadget& g);
    void paintLabel(const Gadget& g);
    void fillPips(const Gadget& g);
};
