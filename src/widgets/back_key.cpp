// Panels are checked by their active flags each press, top-most first, so a panel that another
// one covers is never closed by the press meant for the one on top.
#include "widgets/back_key.h"

#include "platform/core/transform.h"
#include "platform/input/input_system.h"
#include "platform/ui/button.h"

namespace widgets {

namespace {
// An empty reference counts as hidden, and so does an active object under an inactive parent.
bool shown(const kv::Ref<kv::GameObject>& object) {
    const kv::GameObject* o = object.get();
    return o && o->activeInHierarchy();
}
}  // namespace

// closeButton may be null: the panel is still listed and still takes the press, but nothing closes
// it. Call this in top-most-first order, since entries are appended.
void BackKeyRule::addPanel(kv::GameObject* panel, kv::Button* closeButton) {
    if (!panel) return;
    kv::Ref<kv::GameObject> shownBy(panel);
    kv::Ref<kv::Button> button(closeButton);
    panels.push_back({[shownBy] { return shown(shownBy); },
                      [button] {
                          kv::Button* b = button.get();
                          if (b && b->gameObject().activeInHierarchy() && b->interactable) b->click();
                      }});
}

// buttonPath starts at the panel, not at root.
void BackKeyRule::addPanel(kv::GameObject& root, std::string_view panelPath, std::string_view buttonPath) {
    kv::Transform* panel = root.transform().find(panelPath);
    if (!panel) return;
    kv::Transform* button = panel->find(buttonPath);
    addPanel(&panel->gameObject(), button ? button->gameObject().getComponent<kv::Button>() : nullptr);
}

void BackKeyRule::addWait(kv::GameObject* panel) {
    if (panel) waits.emplace_back(panel);
}

bool BackKeyRule::waiting() const {
    for (const kv::Ref<kv::GameObject>& wait : waits)
        if (shown(wait)) return true;
    return false;
}

void BackKeyRule::Update() {
    if (kv::InputSystem::of(engine()).backPressed()) press();
}

// The order is the rule: waits come before panels, and panels before onBare. An entry without isUp
// is passed over.
BackKeyRule::Outcome BackKeyRule::press() {
    if (waiting()) return Outcome::Waited;
    for (const Panel& panel : panels) {
        if (!panel.isUp || !panel.isUp()) continue;
        if (panel.close) panel.close();
        // The press ends here even if close did nothing, so it cannot fall through to a panel
        // beneath or to onBare.
        return Outcome::Closed;
    }
    if (!onBare) return Outcome::Nothing;
    onBare();
    return Outcome::Bare;
}

}  // namespace widgets
