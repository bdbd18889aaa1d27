// The cards read the store when the tab opens and after a claim: nothing they show changes while
// the tab stays open otherwise.
#include "menus/AchievementsPanel.h"

#include <string>

#include "goals/achievements.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "widgets/looks.h"

namespace {
// Shows each achievement as locked, ready or claimed from the stored state. OnEnable and Claim
// both lead to refresh, which pairs cards with goals::achievements() by index and compares each
// card with its entry in shown_. Claim pays first and refreshes after, so the tapped card shows
// the outcome.
enum CardState { Locked = 0, Ready = 1, Claimed = 2 };
}

void AchievementsPanel::OnEnable() {
    refresh();
}

void AchievementsPanel::refresh() {
    const kv::PrefsStore& store = kv::PrefsStore::of(engine());
    const auto table = goals::achievements();
    // New entries start with state -1, which matches none of the three states, so a card's first
    // refresh fills it.
    shown_.resize(cards.size());
    const goals::AchievementTotals totals = goals::achievementTotals(store);
    if (kv::Text* s = summary.get())
        s->setText(std::to_string(totals.reached) + " of " + std::to_string(table.size()) + " reached, " +
                   std::to_string(totals.claimed) + " claimed");
    for (size_t i = 0; i < cards.size() && i < table.size(); ++i) {
        const goals::AchievementState st = goals::stateOf(store, table[i]);
        // Claimed is tested first, so a paid achievement stays claimed whatever its progress now
        // reads.
        const int state = st.claimed ? Claimed : st.reached ? Ready : Locked;
        Shown& was = shown_[i];
        if (was.progress == st.progress && was.state == state) continue;
        was = {st.progress, state};
        Card& card = cards[i];
        if (kv::Text* t = card.progress.get())
            t->setText(std::to_string(st.progress) + " / " + std::to_string(table[i].target));
        // Cast before dividing: 3 of 4 fills 0.75 of the bar, where whole numbers would give 0.
        if (kv::Image* bar = card.bar.get())
            bar->setFillAmount(static_cast<float>(st.progress) / static_cast<float>(table[i].target));
        if (kv::Button* b = card.claim.get()) {
            b->interactable = state == Ready;
            b->gameObject().setActive(state != Claimed);
        }
        if (kv::Image* look = card.claimLook.get())
            look->setSprite(
                widgets::buttonLook(state == Ready ? widgets::palette::go : widgets::palette::neutral));
        if (kv::GameObject* check = card.claimed.get()) check->setActive(state == Claimed);
    }
}

int AchievementsPanel::Claim(int index) {
    const int paid = goals::claimAchievement(kv::PrefsStore::of(engine()), index);
    refresh();
    return paid;
}
