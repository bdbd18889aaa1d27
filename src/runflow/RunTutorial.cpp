// The lesson is only drawn: it takes no touch and changes nothing of the run, so a player who
// already knows the gesture just plays on.
#include "runflow/RunTutorial.h"

#include <cmath>

#include "goals/goal_keys.h"
#include "goals/stored_count.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/rect_transform.h"
#include "progress/Strings.h"
#include "runner/PlayerMovement.h"
#include "runner/street_obstacles.h"

namespace {
constexpr float kLaneWidth = 2.5f;
constexpr float kNearest = 6.0f;      // closer than this, a lesson would come too late to help
constexpr float kHandTravel = 70.0f;  // canvas units the hand slides along the arrow

void setActive(const kv::Ref<kv::GameObject>& object, bool on) {
    if (kv::GameObject* o = object.get()) o->setActive(on);
}

float arrowDegrees(int gesture) {
    switch (gesture) {
        case RunTutorial::Up:
            return 90.0f;
        case RunTutorial::Left:
            return 180.0f;
        case RunTutorial::Down:
            return 270.0f;
        default:
            return 0.0f;
    }
}
}  // namespace

void RunTutorial::Start() {
    kv::PrefsStore& store = kv::PrefsStore::of(engine());
    if (!store.hasKey(goals::keys::kTutorialShown)) {
        // A player who has run before this game had lessons is not taught from the start again.
        const bool ranBefore = store.getInt(Strings().High_Score, 0) > 0;
        store.setInt(goals::keys::kTutorialShown, ranBefore ? kAllGestures : 0);
    }
    shown_ = goals::readInRange(store, goals::keys::kTutorialShown, 0, kAllGestures, 0);
    setActive(lesson, false);
}

void RunTutorial::Update() {
    if (showing_ != 0) {
        left_ -= time().unscaledDeltaTime();
        handClock_ += time().unscaledDeltaTime();
        if (kv::GameObject* h = hand.get()) {
            // The hand slides along the arrow and starts again, as a finger swiping.
            const float t = std::fmod(handClock_, 0.8f) / 0.8f;
            const float radians = arrowDegrees(showing_) * 3.14159265f / 180.0f;
            const float d = (t - 0.5f) * kHandTravel;
            if (auto* rect = h->getComponent<kv::RectTransform>())
                rect->anchoredPosition = {std::cos(radians) * d, std::sin(radians) * d - 40.0f};
        }
        if (left_ <= 0.0f) {
            showing_ = 0;
            setActive(lesson, false);
        }
        return;
    }
    if (shown_ == kAllGestures) return;
    const PlayerMovement* r = runner.get();
    if (!r || !r->isAlive || r->ispause || r->isflying) return;
    const int gesture = neededGesture(*r);
    if (gesture == 0) return;
    show(gesture, r->ControlsType == 0 && (gesture == Left || gesture == Right));
}

int RunTutorial::neededGesture(const PlayerMovement& r) const {
    TileManager2* street = track.get();
    if (!street) return 0;
    const glm::vec3 at = r.transform().position();
    const float laneX = static_cast<float>(r.currentLane) * kLaneWidth;
    float nearest = lookAhead;
    int needed = 0;
    ::runner::forEachObstacle(*street, [&](const ::runner::StreetObstacle& o) {
        const float ahead = o.zMin - at.z;
        if (ahead < kNearest || ahead > nearest) return;
        if (laneX < o.xMin || laneX > o.xMax) return;
        nearest = ahead;
        if (o.kind == ::runner::ObstacleKind::Low) {
            needed = Up;
        } else if (o.kind == ::runner::ObstacleKind::Overhead) {
            needed = Down;
        } else if (r.currentLane < 0) {
            needed = Right;
        } else if (r.currentLane > 0) {
            needed = Left;
        } else {
            // From the middle either way out will do: teach the one not taught yet.
            needed = (shown_ & Right) ? Left : Right;
        }
    });
    return (shown_ & needed) ? 0 : needed;
}

void RunTutorial::show(int gesture, bool tilt) {
    showing_ = gesture;
    left_ = showSeconds;
    handClock_ = 0.0f;
    shown_ |= gesture;
    kv::PrefsStore::of(engine()).setInt(goals::keys::kTutorialShown, shown_);
    setActive(lesson, true);
    setActive(hand, !tilt);
    setActive(arrow, true);
    setActive(phone, tilt);
    const int caption = gesture == Left ? 0 : gesture == Right ? 1 : gesture == Up ? 2 : 3;
    for (size_t i = 0; i < captions.size(); ++i)
        setActive(captions[i], static_cast<int>(i) == (tilt ? caption + 4 : caption));
    if (kv::GameObject* a = arrow.get()) a->transform().setEulerAngles({0.0f, 0.0f, arrowDegrees(gesture)});
    // The phone's glyph leans right; mirrored, it leans left.
    if (kv::GameObject* p = phone.get())
        p->transform().setLocalScale({gesture == Left ? -1.0f : 1.0f, 1.0f, 1.0f});
}
