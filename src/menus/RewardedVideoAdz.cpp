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
    showOrAskAgain(ads::guardedService(engine(), mediation), directDelegate());
}

void RewardedVideoAdz::showOrAskAgain(MediationHandler* service, RewardUserDelegate reward) {
    if (!service) {
        // Offline or no service: nothing will show, and the player should not wait for it.
        showNoVideoNotice();
        return;
    }
    const bool ready = service->IsRewardedAdReady();
    service->ShowRewardedVideo(std::move(reward));
    if (ready) return;
    // The show call logged that it had nothing; the next advert is asked for now, so the next
    // Watch has one.
    showNoVideoNotice();
    service->LoadRewardedVideo();
}

void RewardedVideoAdz::showNoVideoNotice() {
    kv::GameObject* notice = NoVideoNotice.get();
    if (!notice) return;
    notice->setActive(true);
    if (noticeRoutine_ != 0) stopRoutine(noticeRoutine_);
    noticeRoutine_ = startRoutine(hideNoticeLater());
}

kv::Routine RewardedVideoAdz::hideNoticeLater() {
    // Real time: a notice over a stopped game still goes away.
    co_await kv::WaitRealSeconds{kNoticeSeconds};
    if (kv::GameObject* notice = NoVideoNotice.get()) notice->setActive(false);
}

bool RewardedVideoAdz::noVideoNoticeShown() const {
    const kv::GameObject* notice = NoVideoNotice.get();
    return notice && notice->activeInHierarchy();
}

RewardUserDelegate RewardedVideoAdz::directDelegate() {
    kv::Ref<RewardedVideoAdz> self(this);
    kv::Engine* owner = &engine();
    kv::Ref<MediationHandler> service = mediation;
    return once([self, owner, service] {
        if (RewardedVideoAdz* offer = self.get()) {
            offer->GiveReward();
            return;
        }
        // The scene that asked has gone (the run's Home return leaves at once): the reward and
        // the next advert still follow, as they would have there.
        kv::log::info("Give Your Reward Here");
        addCoins(*owner);
        if (MediationHandler* live = ads::liveService(service)) live->LoadRewardedVideo();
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
    showOrAskAgain(ads::guardedService(engine(), mediation), confirmedDelegate());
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
