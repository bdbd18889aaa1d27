// The run pilot's answer to the revive offer, tapped through the real panels: first aid while there
// is any, the video when the stock is empty and an advert is ready, otherwise No thanks.
#include <gtest/gtest.h>

#include "ads/support/fake_ad_service.h"
#include "autopilot/RevivePilot.h"
#include "platform/device/device.h"
#include "platform/prefs/prefs_store.h"
#include "progress/Strings.h"
#include "runflow/uiManager.h"
#include "runner/PlayerMovement.h"
#include "scenes/support/offer_scene.h"

namespace {

TEST(RevivePilot, AnswersTheOfferByStockAndAdvert) {
    struct Case {
        const char* name;
        int firstAid;
        bool advertReady;
        bool online;
        int firstAidTaps, videoTaps, declines;
        bool revived;
    };
    const Case cases[] = {
        {"first aid in stock", 2, true, true, 1, 0, 0, true},
        {"none left, an advert ready", 0, true, true, 0, 1, 0, true},
        {"none left, no advert", 0, false, true, 0, 0, 1, false},
        {"none left, offline", 0, true, false, 0, 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OfferScene w({.adService = true});
        auto* pilot = w.engine.persistentScene().createObject("RevivePilot")->addComponent<RevivePilot>();
        w.load();
        w.prefs->setInt(Strings().FirstAid, c.firstAid);
        w.ads->rewardedLoaded = c.advertReady;
        if (!c.online) w.device->setReachability(kv::NetworkReachability::NotReachable);
        w.hit();
        w.seconds(2.0);  // the offer a second after the hit, and the pilot's reaction
        EXPECT_EQ(pilot->firstAidTaps(), c.firstAidTaps);
        EXPECT_EQ(pilot->videoTaps(), c.videoTaps);
        EXPECT_EQ(pilot->declines(), c.declines);
        if (c.videoTaps) {
            w.seconds(8.0);  // the confirm panel tapped, then the show 7 s on
            ASSERT_EQ(w.ads->calls.showRewarded, 1);
            w.ads->sdkReward();
            w.ads->sdkClosed();
            w.frames(2);
        }
        EXPECT_EQ(w.runner->isAlive, c.revived);
        if (!c.revived) {
            w.seconds(8.0);
            EXPECT_TRUE(RunScene::shown(w.hud.ui->GameOverPanel));
        }
    }
}

}  // namespace
