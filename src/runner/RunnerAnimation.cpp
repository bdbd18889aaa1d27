// State lengths come from the character clips, so the body volume and the drawn pose agree.
#include "runner/RunnerAnimation.h"

#include "content/character_pose.h"

namespace runner_animation {

// Builds the state machine that the runner's triggers drive, once on the first call, and hands the
// same read-only object to every caller. Run is the default state; jumps, slides, dodges and
// revivals fall back to it by themselves, while Death and Fly last until a trigger ends them.
std::shared_ptr<const kv::AnimatorController> controller() {
    static const std::shared_ptr<const kv::AnimatorController> shared = [] {
        using content::PoseState;
        auto c = std::make_shared<kv::AnimatorController>();
        c->name = "Runner";
        for (const char* trigger : {"Jump", "Slip", "Left", "Death", "Fly", "Run", "revive"})
            c->addTrigger(trigger);
        c->addFloat("Blend").addFloat("Speed");
        // Run and Fly are the two states added with the extra true. DodgeLeft's 0.25 seconds equal
        // the default lane change in PlayerMovement, 2.5 units at speed 10.
        c->addState("Run", content::clipSeconds(PoseState::Run), true)
            .addState("Jump", content::clipSeconds(PoseState::Jump))
            .addState("Slide", content::clipSeconds(PoseState::Slide))
            .addState("DodgeLeft", 0.25f)
            .addState("Death", content::clipSeconds(PoseState::Death))
            .addState("Revive", content::clipSeconds(PoseState::Revive))
            .addState("Fly", content::clipSeconds(PoseState::Fly), true);
        c->defaultState = "Run";
        // Jump is missing from its own list, so a second trigger does not restart a running jump;
        // a slide and a jump may interrupt each other.
        for (const char* from : {"Run", "Slide", "DodgeLeft"}) c->onTrigger(from, "Jump", "Jump", 0.05f);
        for (const char* from : {"Run", "Jump", "DodgeLeft"}) c->onTrigger(from, "Slip", "Slide", 0.05f);
        c->onTrigger("Run", "Left", "DodgeLeft", 0.05f);
        for (const char* from : {"Jump", "Slide", "DodgeLeft", "Revive"})
            c->afterExit(from, "Run", 1.0f, 0.1f);
        c->addTransition({.from = "",
                          .to = "Death",
                          .conditions = {{"Death", kv::ConditionMode::If, 0}},
                          .blendSeconds = 0.05f,
                          .canTransitionToSelf = true});
        c->onTrigger("Death", "revive", "Revive", 0.1f);
        c->addTransition({.from = "",
                          .to = "Fly",
                          .conditions = {{"Fly", kv::ConditionMode::If, 0}},
                          .blendSeconds = 0.2f});
        c->onTrigger("Fly", "Run", "Run", 0.2f);
        return c;
    }();
    return shared;
}

}  // namespace runner_animation
