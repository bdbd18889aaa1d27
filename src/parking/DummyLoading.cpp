/*
 * Runs two parallel tweens, one for the percentage text and one for the bar, and a delayed call
 * that hides the object. Hiding it, early or on time, undoes all three so the next showing starts
 * afresh.
 */
#include "parking/DummyLoading.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

void DummyLoading::OnEnable() {
    count_ = 0;
    auto* tweens = engine().services().get<kv::TweenSystem>();
    if (tweens) {
        countTween_ = tweens->valueInt(gameObject(), 0, 100, kSeconds, [this](int value) {
            count_ = value;
            if (kv::Text* text = Progress_Txt.get()) text->setText(std::to_string(value) + "%");
        });
        countTween_.setUnscaledTime();
        // Starts from the bar's present fill: at 0.25 it covers the remaining 0.75 in the same ten
        // seconds.
        const float from = FillBar ? FillBar->fillAmount() : 0.0f;
        fillTween_ = tweens->value(gameObject(), from, 1.0f, kSeconds, [this](float value) {
            if (kv::Image* bar = FillBar.get()) bar->setFillAmount(value);
        });
        fillTween_.setUnscaledTime();
    }
    invoke("Loading", kSeconds, [this] { Loading(); });
}

void DummyLoading::Loading() {
    gameObject().setActive(false);
}

void DummyLoading::OnDisable() {
    // A count still running would go on filling the bar it is about to empty.
    countTween_.cancel();
    fillTween_.cancel();
    if (auto* tweens = engine().services().get<kv::TweenSystem>()) {
        tweens
            ->value(gameObject(), 0.0f, 0.0f, 0.0f,
                    [this](float value) {
                        if (kv::Image* bar = FillBar.get()) bar->setFillAmount(value);
                    })
            .setUnscaledTime();
    }
    stopAllRoutines();
    // Otherwise an overlay hidden after 4 s and shown again at 6 s would be closed by the old call
    // at 10 s.
    cancelInvoke();
}
