// The notice asks the store once a frame how many spells of failed saves there were (an atomic read)
// and builds its banner only the first time one is needed.
#include "progress/save_notice.h"

#include "platform/core/text_excerpt.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"

namespace {
// Above the game's screens, the adverts (30000) and the consent sheet (31000): a save that failed
// must be seen whatever covers the game.
constexpr int kNoticeSortingOrder = 32000;
}  // namespace

bool SaveNotice::showing() const {
    return banner_ && banner_->activeSelf();
}

void SaveNotice::Update() {
    const kv::PrefsStore& store = kv::PrefsStore::of(engine());
    const int spells = store.saveFailureSpells();
    if (spells > spellsSeen_) {
        spellsSeen_ = spells;
        std::string why = store.saveFailure();
        text_ = "Your progress could not be saved";
        if (!why.empty()) text_ += " (" + kv::oneLine(why, 60) + ")";
        text_ += ". The game keeps it and saves it as soon as it can.";
        if (!banner_) build();
        label_->setText(text_);
        banner_->setActive(true);
        left_ = showSeconds;
        ++shown_;
        return;
    }
    if (showing()) {
        left_ -= engine().time().unscaledDeltaTime();
        if (left_ <= 0.0f) banner_->setActive(false);
    }
}

void SaveNotice::build() {
    banner_ = gameObject().scene().createObject("SaveNoticeCanvas", &gameObject());
    auto* canvas = banner_->addComponent<kv::Canvas>();
    canvas->sortingOrder = kNoticeSortingOrder;
    canvas->matchWidthOrHeight = 1.0f;
    banner_->addComponent<kv::RectTransform>()->stretchToParent();
    kv::GameObject& strip =
        kv::ui::makeRect(*banner_, "SaveNotice", {0.5f, 1.0f}, {1100.0f, 64.0f}, {0.0f, -16.0f});
    auto* face = strip.addComponent<kv::Image>();
    face->setSprite(kv::Sprite::roundedRect(16.0f, kv::colors::hex(0x1B2233, 0.92f)));
    face->raycastTarget = false;  // the game under it goes on taking every touch
    label_ = &kv::ui::makeText(strip, "Text", {0.5f, 0.5f}, {1060.0f, 56.0f}, {},
                               {24.0f, kv::colors::hex(0xFFD166), kv::TextAnchor::MiddleCenter, true});
    label_->raycastTarget = false;
}
