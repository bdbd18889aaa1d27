// RewardedVideoAdz: turns a rewarded offer into an advert request through the ad service and pays
// the reward when the service reports it earned — 2000 coins, or a revive of the fallen runner.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ads/MediationHandler.h"
#include "platform/core/engine.h"
#include "platform/core/single_instance.h"
#include "progress/Strings.h"

namespace kv {
class Button;
class Text;
}  // namespace kv

class RewardedVideoAdz : public kv::Component {
  public:
    // The most recently created offer component.
    static kv::InstanceSlot<RewardedVideoAdz> instance;

    kv::Ref<MediationHandler> mediation;
    Strings preferencestring;
    kv::Ref<kv::GameObject> CnfrmPanel;
    kv::Ref<kv::GameObject> RewardedLoading;
    // The type of the offer opened last; a reward earned later is paid by it.
    std::string rewardType;
    kv::Ref<kv::Button> CnfrmBtn;
    // Optional: the confirm panel's line saying what the video pays.
    kv::Ref<kv::Text> CnfrmMessage;
    // Optional: shown for a few seconds when a Watch finds no video to show ("No video right now").
    kv::Ref<kv::GameObject> NoVideoNotice;
    // What a "Revive" reward does in this scene (the run's video revive), set by the scene
    // builder; empty where there is no run to revive.
    std::function<void()> reviveRunner;

    static constexpr int kRewardCoins = 2000;
    static constexpr float kShowDelay = 7.0f;
    static constexpr float kNoticeSeconds = 2.5f;

    void Awake() override;
    void OnDestroy() override;

    // The direct way: under the ad-call guard, shows the loaded rewarded advert; 2000 coins
    // once its reward is earned. With none to show the player is told so and the next one is
    // asked for.
    void ShowRewarded();
    // The direct way's reward: 2000 coins, then the next rewarded load (service present).
    void GiveReward();
    // Whether the no-video notice is up.
    bool noVideoNoticeShown() const;

    // The confirmed way: opens the confirm panel for a reward type ("Coins", "PlayerSelection",
    // "Revive"); its button then loads an advert and shows it 7 seconds later.
    void ShowRewardedCnfrm(std::string_view Reward);
    // The confirm button: panel closed, loading shown, and under the guard a rewarded load with
    // the show scheduled 7 seconds on. Without service or network nothing is scheduled.
    void LoadRewarded();
    // The scheduled show: loading hidden; under the guard the advert is shown.
    void ShowRewardedVideo();
    // The confirmed way's reward, by rewardType.
    void GiveRewardedCoins();
    // The loading indicator's way out: hides it and drops a scheduled show.
    void CancelLoading();

  private:
    RewardUserDelegate directDelegate();
    // The show step of both ways: with no advert to show, the notice and the next load.
    void showOrAskAgain(MediationHandler* service, RewardUserDelegate reward);
    void showNoVideoNotice();
    kv::Routine hideNoticeLater();
    RewardUserDelegate confirmedDelegate();

    bool confirmBound_ = false;
    kv::RoutineId noticeRoutine_ = 0;
};
