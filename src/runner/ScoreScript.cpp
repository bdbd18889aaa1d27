// Score per frame equals the level; the clock counts whole seconds while the runner runs.
#include "runner/ScoreScript.h"

#include <charconv>

#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"
#include "progress/chosen_character.h"
#include "runner/PlayerMovement.h"

namespace {
// Formats without allocating; the text widget only re-lays out when the digits change.
void showNumber(kv::Text* text, int value) {
    if (!text) return;
    // Sixteen characters suffice, since the longest int takes 11 with its sign.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text->setText(std::string_view(digits, static_cast<size_t>(end - digits)));
}
}  // namespace

void ScoreScript::Start() {
    prefstring = Strings();
    const int chosen = progress::chosenCharacter(engine());
    kv::GameObject* runner = (chosen == progress::kAvni ? AvniGameObject : janGameObject).get();
    motor = runner ? runner->getComponent<PlayerMovement>() : nullptr;
    startRoutine(Myclock());
}

kv::Routine ScoreScript::Myclock() {
    for (;;) {
        PlayerMovement* runner = motor.get();
        if (!runner || !runner->isAlive) co_return;
        // A pause skips the count but keeps the routine ticking, so the clock resumes afterwards.
        if (!runner->ispause) mytimer += 1.0f;
        co_await kv::WaitSeconds{1.0f};
    }
}

void ScoreScript::scoreupdate() {
    // The limit starts at 0, so the first update with a runner already reaches level 2.
    if (mytimer >= currentTimeLimit) levelup();
    PlayerMovement* runner = motor.get();
    if (runner && runner->isAlive && !runner->ispause) {
        // The test comes before the addition, so the score may pass the ceiling by one step, still
        // far within int.
        if (currentScore <= kScoreCeiling) currentScore += static_cast<int>(currentlevel);
        showNumber(Scoretxt.get(), currentScore);
    }
}

void ScoreScript::levelup() {
    // Exact comparison works because the level climbs from 1 in whole steps.
    if (currentlevel == maxLevel) return;
    PlayerMovement* runner = motor.get();
    if (!runner) return;
    if (currentlevel <= 1.0f || runner->speed < runner->maxspeed) {
        runner->speed += runner->speedinc;
        // With the default timerinc the limits run 0, 30, 90, 210, so each level lasts longer than
        // the one before.
        currentTimeLimit = 2.0f * currentTimeLimit + timerinc;
    }
    currentlevel += 1.0f;
}

void ScoreScript::OnGUI() {
    showNumber(Cointxt.get(), coinscollected);
}
