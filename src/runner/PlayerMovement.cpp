// The runner: forward at `speed` in the physics step, lanes by a routine that eases onto the lane.
#include "runner/PlayerMovement.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input_system.h"
#include "platform/physics/character_controller.h"
#include "platform/prefs/prefs_store.h"

// Moves the runner and turns touches or tilts into jumps, slides and lane changes. Update reads
// the input and starts the actions, while FixedUpdate carries the runner forward and then up or
// down; both do nothing while the runner is dead or paused. A lane change runs as a routine over
// several frames, and controlLock and currentLane keep a second one from starting before it ends
// or from leaving lanes -1, 0 and 1. Start has to run first, because it fills the component
// references that the other methods test before use.
void PlayerMovement::Start() {
    preferenceString = Strings();
    anim = gameObject().getComponent<kv::Animator>();
    kv::PrefsStore& prefs = kv::PrefsStore::of(engine());
    ControlsType = prefs.getInt(preferenceString.control, 1);
    useTiltKeys();
    audiosource = gameObject().getComponent<kv::AudioSource>();
    if (kv::AudioSource* source = audiosource.get()) currentvolume = source->volume();
    controller = gameObject().getComponent<kv::CharacterController>();
    if (kv::CharacterController* mover = controller.get()) mover->detectCollisions = false;
    if (kv::AudioSource* source = audiosource.get())
        source->setMute(prefs.getInt(preferenceString.sound, 1) != 1);
}

void PlayerMovement::Update() {
    if (!isAlive || ispause) return;
    TouchSwipe();
    if (ControlsType == 0) GyroVerticalAxis();
    kv::Animator* animator = anim.get();
    kv::AudioSource* source = audiosource.get();
    // The step sound starts only on a silent, unmuted source, so it waits for the playing sound to
    // end.
    if (animator && source && animator->isInState("Run") && !source->mute() && !source->isPlaying())
        source->playOneShot(WalkSound);
}

void PlayerMovement::FixedUpdate() {
    if (!isAlive || ispause) return;
    const float step = time().deltaTime();
    if (kv::CharacterController* mover = controller.get()) mover->Move(glm::vec3(0, 0, 1) * speed * step);
    if (isflying)
        flycharacter();
    else
        Movedown();
}

void PlayerMovement::flycharacter() {
    kv::CharacterController* mover = controller.get();
    // The limit is tested before the move, so the last climbing step may end slightly above
    // YaxisLimit.
    if (mover && transform().position().y < YaxisLimit)
        mover->Move(glm::vec3(0, 1, 0) * speed * time().deltaTime());
    PlayrocketSound();
}

void PlayerMovement::Movedown() {
    kv::CharacterController* mover = controller.get();
    // The fall has a constant rate equal to the forward speed, so a faster runner also lands
    // sooner.
    if (mover && !mover->isGrounded()) mover->Move(glm::vec3(0, -1, 0) * speed * time().deltaTime());
}

void PlayerMovement::SetAudioMute(bool mute) {
    if (kv::AudioSource* source = audiosource.get()) source->setMute(mute);
}

void PlayerMovement::changeControl(int type) {
    ControlsType = type != 0 ? 1 : 0;
    useTiltKeys();
}

void PlayerMovement::useTiltKeys() const {
    kv::InputSystem::of(engine()).setTiltKeys(ControlsType == 0);
}

void PlayerMovement::OnDestroy() {
    // Other scenes have no tilt; their A/D are swipes again.
    kv::InputSystem::of(engine()).setTiltKeys(false);
}

// ---- gestures ---------------------------------------------------------------------------

bool PlayerMovement::swipeIs(float x, float y) const {
    // Sectors of 60 degrees around each axis: the other component of the unit vector is below 0.5.
    if (y != 0.0f)
        return (y > 0 ? currentSwipe.y > 0 : currentSwipe.y < 0) && std::abs(currentSwipe.x) < 0.5f;
    // A swipe of (30, 40) becomes (0.6, 0.8) and matches no direction, as both parts reach 0.5;
    // (10, 40) becomes about (0.24, 0.97) and counts as up.
    return (x > 0 ? currentSwipe.x > 0 : currentSwipe.x < 0) && std::abs(currentSwipe.y) < 0.5f;
}

void PlayerMovement::TouchSwipe() {
    kv::InputSystem& input = kv::InputSystem::of(engine());
    if (input.touchCount() == 0) return;
    const kv::Touch& touch = input.getTouch(0);
    if (touch.phase == kv::TouchPhase::Began) firstPressPos = touch.position;
    if (touch.phase != kv::TouchPhase::Ended) return;
    secondPressPos = touch.position;
    const glm::vec2 delta = secondPressPos - firstPressPos;
    const float length = glm::length(delta);
    // A tap without movement has length 0; the zero vector avoids the division and fails every
    // strict test in swipeIs.
    currentSwipe = length > 0.0f ? delta / length : glm::vec2(0.0f);
    if (swipeIs(0, 1) && !isflying) Jump();
    if (swipeIs(0, -1) && !isflying) Slide();
    // Under tilt control sideways swipes are ignored, but the vertical ones above still jump and
    // slide.
    if (ControlsType == 1) {
        HorizantalSwipeLeft();
        HorizantalSwipeRight();
    }
}

void PlayerMovement::HorizantalSwipeLeft() {
    if (swipeIs(-1, 0)) MoveLeft();
}

void PlayerMovement::HorizantalSwipeRight() {
    if (swipeIs(1, 0)) MoveRight();
}

void PlayerMovement::GyroVerticalAxis() {
    const float a = kv::InputSystem::of(engine()).acceleration().x;
    // This repeats each frame while the tilt is held; the lock and the lane check in MoveRight and
    // MoveLeft turn it into one lane at a time.
    if (a >= kTiltThreshold) MoveRight();
    if (a <= -kTiltThreshold) MoveLeft();
}

// ---- actions ----------------------------------------------------------------------------

void PlayerMovement::Jump() {
    if (isflying) return;
    // Only the animation rises: the controller is not moved here, and RunnerBodyVolume lifts the
    // body capsule from the Jump state.
    if (kv::Animator* animator = anim.get()) animator->setTrigger("Jump");
    PlayJumpSound();
}

void PlayerMovement::Slide() {
    if (isflying) return;
    // The whole JumpHeight is applied downward in a single move, without scaling by frame time.
    if (kv::CharacterController* mover = controller.get()) mover->Move(glm::vec3(0, -1, 0) * JumpHeight);
    // Stopping must come before PlayslideSound, or it would cut the slide sound as well.
    if (kv::AudioSource* source = audiosource.get()) source->stop();
    if (kv::Animator* animator = anim.get()) animator->setTrigger("Slip");
    PlayslideSound();
}

void PlayerMovement::MoveLeft() {
    // Lane -1 is the leftmost, so a change is refused there, and also while another one is
    // running.
    if (controlLock != "n" || currentLane < 0) return;
    kv::Animator* animator = anim.get();
    if (!isflying && animator) animator->setTrigger("Left");
    controlLock = "y";
    PlayswipeSound();
    if (animator) animator->setFloat("Blend", -0.6f);
    swipetoward = -std::abs(swipetoward);
    const glm::vec3 p = transform().position();
    // The target is counted from the current x and not from a lane number, so it meets a lane only
    // because the lock prevents starting midway between two.
    startRoutine(MoveAtSpeedCoroutine({p.x - kLaneWidth, p.y, p.z}));
    currentLane -= 1;
}

void PlayerMovement::MoveRight() {
    if (controlLock != "n" || currentLane > 0) return;
    kv::Animator* animator = anim.get();
    controlLock = "y";
    PlayswipeSound();
    if (animator) animator->setFloat("Blend", 0.6f);
    swipetoward = std::abs(swipetoward);
    const glm::vec3 p = transform().position();
    startRoutine(MoveAtSpeedCoroutine({p.x + kLaneWidth, p.y, p.z}));
    currentLane += 1;
}

kv::Routine PlayerMovement::MoveAtSpeedCoroutine(glm::vec3 end) {
    float running = 0.0f;
    // With the default values a lane takes 2.5 / 10 = 0.25 seconds.
    const float total = glm::length(end - transform().position()) / straifspeed;
    kv::GameObject* dummy = Dummy.get();
    // Kept so that the turns added to Dummy frame by frame can be undone at the end.
    const glm::quat recorded = dummy ? dummy->transform().rotation() : glm::quat(1, 0, 0, 0);
    while (running < total) {
        running += time().deltaTime();
        const glm::vec3 current = transform().position();
        // Height and forward position are taken afresh, so the easing changes x alone and does not
        // hold back the run.
        end.y = current.y;
        end.z = current.z;
        if (kv::GameObject* d = Dummy.get())
            d->transform().rotate({0.0f, swipetoward, 0.0f}, kv::Space::World);
        // The fraction applies to the distance still left, not to the whole. With 0.05 second
        // frames and a total of 0.25, the 2.5 units shrink to 2.0, 1.2, 0.48, 0.096 and 0.
        transform().setPosition(current + (end - current) * std::clamp(running / total, 0.0f, 1.0f));
        co_await kv::NextFrame{};
    }
    if (kv::Animator* animator = anim.get()) animator->setFloat("Blend", 0.0f);
    if (kv::GameObject* d = Dummy.get()) d->transform().setRotation(recorded);
    transform().setPosition(end);
    // Released last, so the next change starts from the finished position.
    controlLock = "n";
}

// ---- sounds -----------------------------------------------------------------------------

void PlayerMovement::playOnSource(const kv::AudioClipRef& clip, bool restoreVolume) {
    kv::AudioSource* source = audiosource.get();
    if (!source) return;
    // Brings back the volume read in Start; the rocket sound skips this and plays at whatever
    // volume the source has.
    if (restoreVolume) source->setVolume(currentvolume);
    source->playOneShot(clip);
}

void PlayerMovement::PlayJumpSound() {
    playOnSource(Jumpsound, true);
}
void PlayerMovement::PlayslideSound() {
    playOnSource(slideSound, true);
}
void PlayerMovement::PlayswipeSound() {
    playOnSource(swipeSound, true);
}
void PlayerMovement::PlayrocketSound() {
    playOnSource(rocketSound, false);
}
