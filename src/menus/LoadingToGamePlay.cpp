// The engine reports a held-back load as 0.9 done, so the switch waits for the bar, never the
// reverse.
#include "menus/LoadingToGamePlay.h"

#include <cstdio>

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/scene_names.h"

void LoadingToGamePlay::formatPercent(float fill, std::array<char, 32>& out) {
    // A fill of 0.333 gives "<size=35>33%</size>". At 100 the text takes 20 characters plus the
    // terminator, which fits the 32-byte buffer.
    std::snprintf(out.data(), out.size(), "<size=35>%.0f%%</size>", static_cast<double>(fill) * 100.0);
}

void LoadingToGamePlay::Start() {
    startRoutine(Load());
}

kv::Routine LoadingToGamePlay::Load() {
    co_await kv::NextFrame{};
    std::shared_ptr<kv::AsyncLoad> op = engine().loadSceneAsync(scene_names::kSelectionScene);
    if (!op) co_return;
    // Set before the first wait inside the loop, so the new scene can't appear while the bar is
    // still filling.
    op->allowSceneActivation = false;
    kv::Image* bar = nullptr;
    for (;;) {
        if (op->isDone()) {
            stopAllRoutines();
            co_return;
        }
        if (kv::GameObject* holder = loadingBar.get()) bar = holder->getComponent<kv::Image>();
        const float fill = bar ? bar->fillAmount() + kStep : 1.0f;
        if (bar) bar->setFillAmount(fill);
        // Read back from the image because the equality with 1 below needs the overshoot held
        // there: from empty, 111 steps reach about 0.999 and the 112th asks for 1.008. Without a
        // bar the fill counts as full at once.
        const float shown = bar ? bar->fillAmount() : 1.0f;
        if (kv::Text* t = loadingText.get()) {
            formatPercent(shown, text_);
            t->setText(text_.data());
        }
        if (op->progress() >= 0.9f && shown == 1.0f) op->allowSceneActivation = true;
        co_await kv::NextFrame{};
    }
}
