// PlayerMovement: the running character — forward motion, falling and flying, jump, slide and
// lane changes, the touch and tilt checks that ask for them, and the runner's sounds.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"
#include "progress/Strings.h"

namespace kv {
class CharacterController;
class Animator;
class AudioSource;
}  // namespace kv

class PlayerMovement : public kv::Component {
  public:
    kv::Ref<kv::CharacterController> controller;
    float speed = 3.0f;
    bool ispause = false;
    bool isflying = false;
    bool isAlive = true;
    float JumpHeight = 2.0f;
    kv::Ref<kv::GameObject> Dummy;
    glm::vec3 moveVector{0.0f};
    float verticalVelocity = 0.0f;
    float gravity = 12.0f;
    float animationduration = 0.0f;
    float zaxis = 0.0f;
    int maxlane = 3;
    int minLane = 1;
    kv::Ref<kv::Animator> anim;
    float YaxisLimit = 10.0f;
    int currentLane = 0;
    int ControlsType = 1;
    Strings preferenceString;
    kv::AudioClipRef Jumpsound;
    kv::AudioClipRef WalkSound;
    kv::AudioClipRef slideSound;
    kv::AudioClipRef swipeSound;
    kv::AudioClipRef rocketSound;
    kv::Ref<kv::AudioSource> audiosource;
    float maxspeed = 22.0f;
    float speedinc = 2.0f;
    float currentvolume = 1.0f;
    float swipetoward = 12.0f;
    bool gyrolock = false;
    glm::vec2 firstPressPos{0.0f};
    glm::vec2 secondPressPos{0.0f};
    glm::vec2 currentSwipe{0.0f};
    std::string controlLock = "n";
    float straifspeed = 10.0f;

    static constexpr float kLaneWidth = 2.5f;
    static constexpr float kTiltThreshold = 0.1f;

    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;

    void SetAudioMute(bool mute);
    void changeControl(int type);
    void togglepause() { ispause = !ispause; }
    bool gettogglepausebutton() const { return ispause; }

    // The gesture checks; each does its whole work when called.
    void TouchSwipe();
    void GyroVerticalAxis();
    void HorizantalSwipeLeft();
    void HorizantalSwipeRight();

    // The actions the checks ask for; each applies its own conditions.
    void Jump();
    void Slide();
    void MoveLeft();
    void MoveRight();

    void PlayslideSound();
    void PlayrocketSound();
    void PlayswipeSound();
    void PlayJumpSound();
    void Movedown();
    void flycharacter();
    kv::Routine MoveAtSpeedCoroutine(glm::vec3 end);

    bool laneChangeRunning() const { return controlLock == "y"; }

  private:
    bool swipeIs(float x, float y) const;
    // On a desktop the tilt scheme takes A/D for tilting (Q/E always tilt); the swipe scheme
    // leaves them to swipes.
    void useTiltKeys() const;
    void playOnSource(const kv::AudioClipRef& clip, bool restoreVolume);
};
