// RunTutorial: the first run's lessons. As the first obstacle that needs a gesture comes into view
// (a car or block in the runner's lane: left or right; a low barrier: up; a bar overhead: down), a
// hand with an arrow shows that gesture (under tilt steering, a tilted phone for left and right),
// once per gesture. The run never stops or slows for it. What was shown is stored under
// "TutorialShown", so the lessons never come back until the settings ask for them again.
#pragma once

#include <array>

#include "platform/core/engine.h"

class PlayerMovement;
class TileManager2;

class RunTutorial : public kv::Component {
  public:
    enum Gesture { Left = 1, Right = 2, Up = 4, Down = 8 };
    static constexpr int kAllGestures = Left | Right | Up | Down;

    kv::Ref<PlayerMovement> runner;
    kv::Ref<TileManager2> track;
    // The lesson's look: a layer holding the hand, the arrow and the tilted phone.
    kv::Ref<kv::GameObject> lesson;
    kv::Ref<kv::GameObject> hand;
    kv::Ref<kv::GameObject> arrow;
    kv::Ref<kv::GameObject> phone;
    // One caption per lesson, made ahead so a lesson never formats text in the run: swipe left,
    // right, up, down, then tilt left, right.
    std::array<kv::Ref<kv::GameObject>, 6> captions;
    // How far ahead (metres) an obstacle is when its lesson shows, and for how long (real seconds).
    float lookAhead = 34.0f;
    float showSeconds = 1.6f;

    void Start() override;
    void Update() override;

    // The gestures shown so far (this run and earlier ones), and the one shown now (0: none).
    int shownGestures() const { return shown_; }
    int showing() const { return showing_; }

  private:
    int neededGesture(const PlayerMovement& r) const;
    void show(int gesture, bool tilt);

    int shown_ = kAllGestures;
    int showing_ = 0;
    float left_ = 0.0f;
    float handClock_ = 0.0f;
};
