// The toast counts real time, so a game-over panel that stops the clock still lets it go.
#include "goals/GoalToast.h"

#include "goals/achievements.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "widgets/looks.h"

namespace goals {

// Shows queued lines one after another and compares masks of reached achievements to decide which
// to announce. An empty showing_ means idle: say then shows its line at once, while otherwise the
// line waits until Update has run left_ down and calls showNext. Start takes the baseline mask
// unless announceReached got there first.
void GoalToast::Start() {
    if (!baselineTaken_) {
        baseline_ = reachedMask(kv::PrefsStore::of(engine()));
        baselineTaken_ = true;
    }
    // A line said before Start ran is already on screen, and hiding the pill would cut it off.
    if (!showing_.empty()) return;
    if (kv::GameObject* p = pill.get()) p->setActive(false);
}

void GoalToast::Update() {
    if (showing_.empty()) return;
    left_ -= time().unscaledDeltaTime();
    if (left_ <= 0.0f) showNext();
}

void GoalToast::say(std::string line) {
    queue_.push_back(std::move(line));
    if (showing_.empty()) showNext();
}

int GoalToast::announceReached() {
    const uint32_t now = reachedMask(kv::PrefsStore::of(engine()));
    if (!baselineTaken_) {
        baseline_ = 0;
        baselineTaken_ = true;
    }
    // With a baseline of 0b0011 and 0b0111 reached now, fresh is 0b0100, so just the third table
    // entry is announced.
    const uint32_t fresh = now & ~baseline_;
    baseline_ = now;
    int count = 0;
    const auto table = achievements();
    for (size_t i = 0; i < table.size(); ++i) {
        if (!(fresh & (1u << i))) continue;
        say("Achievement reached: " + std::string(table[i].title));
        ++count;
    }
    return count;
}

void GoalToast::showNext() {
    showing_.clear();
    if (!queue_.empty()) {
        showing_ = std::move(queue_.front());
        queue_.pop_front();
        left_ = showSeconds;
    }
    // Runs for an empty queue too, which is how the last line is cleared and its pill hidden.
    if (kv::Text* t = text.get()) t->setText(showing_);
    if (kv::GameObject* p = pill.get()) p->setActive(!showing_.empty());
}

GoalToast& makeGoalToast(kv::GameObject& canvas) {
    using namespace widgets;
    kv::GameObject& pill = makeRect(canvas, "GoalToast", {0.5f, 1.0f}, {620.0f, 64.0f}, {0.0f, -24.0f});
    auto* back = pill.addComponent<kv::Image>();
    back->setSprite(kv::Sprite::roundedRect(32.0f, palette::panel));
    back->raycastTarget = false;
    makeIcon(pill, "Trophy", {0.0f, 0.5f}, 40.0f, {16.0f, 0.0f}, kv::SpriteIcon::Trophy, palette::gold);
    kv::Text& line = makeText(pill, "Line", {0.0f, 0.5f}, {548.0f, 60.0f}, {64.0f, 0.0f}, 28.0f, "",
                              kv::TextAnchor::MiddleLeft, true);
    // The component sits on the canvas, so hiding the pill does not deactivate the toast's own
    // object.
    auto* toast = canvas.addComponent<GoalToast>();
    toast->pill = &pill;
    toast->text = &line;
    pill.setActive(false);
    return *toast;
}

}  // namespace goals
