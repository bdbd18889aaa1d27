// The drifting bend of the runner's world.
#include "look/CurvedControls.h"

#include "platform/prefs/prefs_store.h"
#include "progress/chosen_character.h"
#include "runner/PlayerMovement.h"

// The bend is written and the camera placed once here because OnGUI does both only while the
// runner moves.
void CurvedControls::Start() {
    prefstring = Strings{};
    reducedMotion = kv::PrefsStore::of(engine()).getInt(prefstring.reducedMotion, 0) == 1;
    if (reducedMotion) aimAtPick();
    Player = progress::chosenCharacter(engine()) == progress::kAvni ? AvniGameObject : janGameObject;
    mover_ = Player ? Player->getComponent<PlayerMovement>() : nullptr;
    applyOffset();
    holdCamera();
}

bool CurvedControls::runnerMoving() const {
    const PlayerMovement* runner = mover_.get();
    return runner && !runner->ispause && runner->isAlive;
}

void CurvedControls::Update() {
    if (!runnerMoving()) return;
    // The frame time is the step itself, so each axis moves one unit per second. Going from
    // straight to left, y arrives at -10 after 10 s, but x is only near -15 when the next pick
    // falls due.
    const float dt = time().deltaTime();
    // x and y each step towards the target; a step that crosses it is undone by the second test.
    if (Offset.x > offsetx) Offset.x -= dt;
    if (Offset.y > offsety) Offset.y -= dt;
    if (Offset.x < offsetx) Offset.x += dt;
    if (Offset.y < offsety) Offset.y += dt;
    currentcurvetime += dt;
    // The fields start at 5 and 0, so the first moving frame picks at once and sets the clock back
    // to 0, with the next pick at 15. Later picks come at 15, 30 and so on.
    if (currentcurvetime >= newcurvetime) {
        currentcurvetime = newcurvetime;
        newcurvetime += 15.0f;
        rand = getrandormindex();
        aimAtPick();
    }
}

void CurvedControls::setReducedMotion(bool on) {
    reducedMotion = on;
    // Only the target changes, so the bend eases across instead of jumping.
    aimAtPick();
}

void CurvedControls::aimAtPick() {
    const glm::vec2 target = reducedMotion ? kBends[0] : kBends[rand];
    offsetx = target.x;
    offsety = target.y;
}

void CurvedControls::OnGUI() {
    if (!runnerMoving()) return;
    applyOffset();
    holdCamera();
}

// Draws again until the index differs from the last one, so no bend is picked twice running.
int CurvedControls::getrandormindex() {
    randomindex = rand;
    while (randomindex == rand) randomindex = engine().random().range(0, 3);
    rand = randomindex;
    return rand;
}

void CurvedControls::applyOffset() {
    const glm::vec4 q(Offset.x, Offset.y, 0.0f, 0.0f);
    for (const kv::MaterialPtr& m : Mats)
        if (m) m->setVector("_QOffset", q);
}

void CurvedControls::holdCamera() {
    if (kv::GameObject* c = cam.get()) {
        const glm::vec3 p = c->transform().position();
        c->transform().setPosition({p.x, p.y, camPos});
    }
}
