// Rewarded offers. Each show hands the service a delegate that pays at most once: a reward is
// paid for a reward reported, never twice for one and never without one.
#include "menus/RewardedVideoAdz.h"

#include <memory>

#include "ads/ad_call_guard.h"
#include "platform/log/log.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progress/wallet.h"

kv::InstanceSlot<RewardedVideoAdz> RewardedVideoAdz::instance;

namespace {

constexpr std::string_view kCoins = "Coins";
constexpr std::string_view kPlayerSelection = "PlayerSelection";
constexpr std::string_view kRevive = "Revive";

// Unbounded like every reward, but saturating: 2000 more near the top of the int stops there.
void addCoins(kv::Engine& engine) {
    progress::Wallet::of(engine).credit(RewardedVideoAdz::kRewardCoins);
}

// The coin rewards need nothing of the scene that asked for them: one earned after its scene
// has gone (the Home button shows a video and leaves at once) is still paid.
bool payCoinsByType(kv::Engine& engine, std::string_view type) {
    if (type == kCoins) {
        kv::log::info("GiveCoins");
    } else if (type == kPlayerSelection) {
        kv::log::info("PlayerSelection");
    } else {
        return false;
    }
    addCoins(engine);
    return true;
}

// Spends itself on the first call; later calls of the same delegate do nothing.
template <typename Pay>
RewardUserDelegate once(Pay pay) {
    auto spent = std::make_shared<bool>(false);
    return [spent, pay] {
        if (*spent) return;
        *spent = true;
        pay();
    };
}

}  // namespace

void RewardedVideoAdz::Awake() {
    instance.claim(this, kv::InstancePolicy::KeepLatest);
    mediation = ads::findAdService(engine());
    preferencestring = Strings();
}

void RewardedVideoAdz::OnDestroy() {
    instance.release(this);
}

// ---- the direct way ----------------------------------------------------------------------

void RewardedVideoAdz::ShowRewarded() {
    if (MediationHandler* service = ads::guardedService(engine(), mediation))
        service->ShowRewardedVideo(directDelegate());
}

RewardUserDelegate RewardedVideoAdz::directDelegate() {
    kv::Ref<RewardedVideoAdz> self(this);
    kv::Engine* owner = &engine();
    return once([self, owner] {
        if (RewardedVideoAdz* offer = self.get()) {
            offer->GiveReward();
            return;
        }
        kv::log::info("Give Your Reward Here");
        addCoins(*owner);
    });
}

void RewardedVideoAdz::GiveReward() {
    kv::log::info("Give Your Reward Here");
    addCoins(engine());
    // Presence only: a reload needs no reachability check of its own.
    if (MediationHandler* service = ads::liveService(mediation)) service->LoadRewardedVideo();
}

// ---- the confirmed way -------------------------------------------------------------------

void RewardedVideoAdz::ShowRewardedCnfrm(std::string_view Reward) {
    if (kv::GameObject* panel = CnfrmPanel.get()) panel->setActive(true);
    rewardType.assign(Reward);
    if (kv::Text* message = CnfrmMessage.get())
        message->setText(Reward == kRevive ? "Watch a short video to run on."
                         : Reward == kCoins || Reward == kPlayerSelection
                             ? "Watch a short video for 2000 coins."
                             : "Watch a short video?");
    // One handler however many offers open: each press starts one load and one show.
    if (kv::Button* button = CnfrmBtn.get(); button && !confirmBound_) {
        button->onClick.addListener([this] { LoadRewarded(); });
        confirmBound_ = true;
    }
}

void RewardedVideoAdz::LoadRewarded() {
    if (kv::GameObject* panel = CnfrmPanel.get()) panel->setActive(false);
    if (kv::GameObject* loading = RewardedLoading.get()) loading->setActive(true);
    MediationHandler* service = ads::guardedService(engine(), mediation);
    if (!service) return;
    service->LoadRewardedVideo();
    invoke("ShowRewardedVideo", kShowDelay, [this] { ShowRewardedVideo(); });
}

void RewardedVideoAdz::ShowRewardedVideo() {
    if (kv::GameObject* loading = RewardedLoading.get()) loading->setActive(false);
    if (MediationHandler* service = ads::guardedService(engine(), mediation))
        service->ShowRewardedVideo(confirmedDelegate());
}

RewardUserDelegate RewardedVideoAdz::confirmedDelegate() {
    kv::Ref<RewardedVideoAdz> self(this);
    kv::Engine* owner = &engine();
    // Kept for a reward that arrives after this component's scene has gone.
    std::string typeAtShow = rewardType;
    return once([self, owner, typeAtShow] {
        if (RewardedVideoAdz* offer = self.get())
            offer->GiveRewardedCoins();
        else
            payCoinsByType(*owner, typeAtShow);
    });
}

void RewardedVideoAdz::GiveRewardedCoins() {
    if (payCoinsByType(engine(), rewardType)) return;
    if (rewardType == kRevive && reviveRunner) reviveRunner();
}

void RewardedVideoAdz::CancelLoading() {
    if (kv::GameObject* loading = RewardedLoading.get()) loading->setActive(false);
    cancelInvoke("ShowRewardedVideo");
}
