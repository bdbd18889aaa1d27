// The count runs on a repeating delayed call, so it stands still while the time scale is 0.
#include "menus/ConfirmPanel.h"

#include "platform/ui/button.h"
#include "platform/ui/text.h"

void ConfirmPanel::OnEnable() {
    t = kStart;
    if (kv::Text* shown = timer.get()) shown->setNumber(t);
    invokeRepeating("ReduceTime", kFirstStep, kStep, [this] { ReduceTime(); });
}

void ConfirmPanel::OnDisable() {
    cancelInvoke("ReduceTime");
}

void ConfirmPanel::ReduceTime() {
    if (t <= 0) {
        if (kv::Button* button = showBtn.get()) button->click();
        return;
    }
    --t;
    if (kv::Text* shown = timer.get()) shown->setNumber(t);
}
