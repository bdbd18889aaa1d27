// The device counts every link it could not open, also a handler that failed after it started;
// the notice asks it each frame, so a failure found late still shows.
#include "widgets/link_notice.h"

#include "platform/device/device.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "widgets/looks.h"

namespace widgets {

kv::InstanceSlot<LinkNotice> LinkNotice::instance;

namespace {
constexpr int kSortingOrder = 32000;
}

void LinkNotice::Awake() {
    if (!instance.claim(this, kv::InstancePolicy::KeepFirstDestroyLater)) return;
    kv::GameObject* top = &gameObject();
    while (kv::Transform* parent = top->transform().parent()) top = &parent->gameObject();
    engine().dontDestroyOnLoad(top);
}

void LinkNotice::OnDestroy() {
    instance.release(this);
}

void LinkNotice::Start() {
    // What failed before the notice existed was never the player's press on this screen.
    seen_ = kv::Device::of(engine()).failedOpens();
    if (kv::GameObject* p = pill.get()) p->setActive(false);
}

void LinkNotice::Update() {
    kv::Device& device = kv::Device::of(engine());
    device.pollLaunches();
    if (device.failedOpens() != seen_) {
        seen_ = device.failedOpens();
        left_ = showSeconds;
        if (kv::GameObject* p = pill.get()) p->setActive(true);
        return;
    }
    if (left_ <= 0.0f) return;
    // Real time: a notice over a paused screen still goes away.
    left_ -= time().unscaledDeltaTime();
    if (left_ <= 0.0f)
        if (kv::GameObject* p = pill.get()) p->setActive(false);
}

bool LinkNotice::shown() const {
    const kv::GameObject* p = pill.get();
    return p && p->activeSelf();
}

LinkNotice& ensureLinkNotice(kv::Scene& scene) {
    if (LinkNotice* live = LinkNotice::instance.get()) return *live;
    kv::Engine& engine = scene.engine();
    engine.beginBuild();
    kv::GameObject* root = scene.createObject("LinkNotice");
    auto* canvas = root->addComponent<kv::Canvas>();
    canvas->sortingOrder = kSortingOrder;
    canvas->matchWidthOrHeight = 1.0f;
    root->addComponent<kv::RectTransform>()->stretchToParent();
    kv::GameObject& pill = makeRect(*root, "Notice", {0.5f, 0.5f}, {640.0f, 84.0f}, {0.0f, 0.0f});
    auto* back = pill.addComponent<kv::Image>();
    back->setSprite(kv::Sprite::roundedRect(42.0f, kv::colors::hex(0x0B1020, 0.95f)));
    back->raycastTarget = false;
    makeText(pill, "Message", {0.5f, 0.5f}, {600.0f, 56.0f}, {0.0f, 0.0f}, 28.0f, LinkNotice::kMessage,
             kv::TextAnchor::MiddleCenter, true);
    auto* notice = root->addComponent<LinkNotice>();
    notice->pill = &pill;
    pill.setActive(false);
    engine.endBuild();
    return *notice;
}

}  // namespace widgets
