// Buttons are found by name in the scene and tapped at their middle through the input script, so
// the answer takes the same way through the widgets as a finger does.
#include "autopilot/RevivePilot.h"

#include "ads/ad_call_guard.h"
#include "platform/input/input_system.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "progress/Strings.h"

namespace {
constexpr std::string_view kRevivePanel = "RevivePanel";
constexpr std::string_view kConfirmPanel = "ConfirmPanel";
}  // namespace

void RevivePilot::findButtons() {
    const uint64_t frame = time().frameCount();
    // While a button is missing the whole scene is walked at most every 60 frames. As lookedAt_
    // starts at 0, the first search waits for frame 60.
    if ((firstAidButton_ && videoButton_ && declineButton_ && watchButton_) || frame < lookedAt_ + 60) return;
    lookedAt_ = frame;
    engine().forEachObject([&](kv::GameObject& object) {
        const kv::Transform* up = object.transform().parent();
        const std::string_view parent = up ? std::string_view(up->gameObject().name()) : std::string_view();
        kv::Button* button = object.getComponent<kv::Button>();
        if (!button) return;
        const std::string& name = object.name();
        if (parent == kRevivePanel && name == "UseFirstAid") firstAidButton_ = button;
        if (parent == kRevivePanel && name == "WatchVideo") videoButton_ = button;
        if (parent == kRevivePanel && name == "NoThanks") declineButton_ = button;
        // Watch sits two levels below its panel, so the grandparent is compared; the other three
        // are direct children of theirs.
        if (name == "Watch" && up && up->parent() && up->parent()->gameObject().name() == kConfirmPanel)
            watchButton_ = button;
    });
}

kv::Button* RevivePilot::shown(const kv::Ref<kv::Button>& ref) const {
    kv::Button* button = ref.get();
    if (!button || !button->gameObject().activeInHierarchy()) return nullptr;
    const kv::UiSystem* ui = engine().services().get<kv::UiSystem>();
    const kv::RectTransform* rect = button->gameObject().getComponent<kv::RectTransform>();
    // A button covered by another widget counts as not shown, since a tap at its middle would land
    // on the cover.
    if (!ui || !rect || ui->buttonAt(rect->screenBounds().center()) != button) return nullptr;
    return button;
}

// Expects a button that came from shown(), which has already checked the RectTransform read here.
// Null gives false, so the callers' counters stay put.
bool RevivePilot::tap(kv::Button* button) {
    if (!button) return false;
    const glm::vec2 centre = button->gameObject().getComponent<kv::RectTransform>()->screenBounds().center();
    kv::InputSystem::of(engine()).script().tap(centre);
    return true;
}

RevivePilot::Answer RevivePilot::choose() const {
    // A missing entry reads as 100, so first aid is then chosen.
    if (kv::PrefsStore::of(engine()).getInt(Strings().FirstAid, 100) > 0) return Answer::FirstAid;
    const kv::Ref<MediationHandler> service = ads::findAdService(engine());
    if (MediationHandler* ads = ads::guardedService(engine(), service); ads && ads->IsRewardedAdReady())
        return Answer::Video;
    return Answer::NoThanks;
}

void RevivePilot::Update() {
    kv::InputSystem& input = kv::InputSystem::of(engine());
    if (!input.script().idle()) return;
    const uint64_t frame = time().frameCount();
    findButtons();
    // The confirm panel is looked for only after this pilot has tapped the video button.
    kv::Button* watch = videoAsked_ ? shown(watchButton_) : nullptr;
    kv::Button* decline = shown(declineButton_);
    if (!watch && !decline) {
        seenAt_ = 0;
        return;
    }
    // Seen first in frame 500, a panel is answered from frame 530 at the default reaction time.
    if (seenAt_ == 0) seenAt_ = frame;
    if (frame < seenAt_ + static_cast<uint64_t>(reactionFrames)) return;
    // Cleared before any tap, so a panel that stays up gets another full wait before the next try.
    seenAt_ = 0;
    if (watch) {
        videoAsked_ = false;
        tap(watch);
        return;
    }
    switch (choose()) {
        case Answer::FirstAid:
            // Checked again because the offer may be up without this button; then nothing is
            // tapped or counted.
            if (tap(shown(firstAidButton_))) ++firstAid_;
            break;
        case Answer::Video:
            if (tap(shown(videoButton_))) {
                ++video_;
                videoAsked_ = true;
            }
            break;
        case Answer::NoThanks:
        case Answer::None:
            // decline cannot be null here: with no watch button either, the update has already
            // returned.
            if (tap(decline)) ++declines_;
            break;
    }
}
