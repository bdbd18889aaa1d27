// A backed disc keeps the hand readable over the street in any light.
#include "scenes/game/tutorial_look.h"

#include <string>

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "runflow/RunTutorial.h"
#include "widgets/looks.h"

namespace game {

// The component goes on the HUD and not on the lesson it is given, so hiding the lesson leaves the
// component's own object active. Everything drawn is a child of the lesson, and one switch hides
// it all.
RunTutorial& buildTutorial(kv::GameObject& hud) {
    using namespace widgets;
    // Low on the left, clear of the street ahead that the player must watch.
    kv::GameObject& lesson = makeRect(hud, "Lesson", {0.0f, 0.5f}, {220.0f, 220.0f}, {60.0f, -110.0f});
    auto* disc = lesson.addComponent<kv::Image>();
    disc->setSprite(kv::Sprite::circle(kv::colors::hex(0x0B1020, 0.45f)));
    disc->raycastTarget = false;
    kv::Image& arrow = makeIcon(lesson, "Arrow", {0.5f, 0.5f}, 96.0f, {0.0f, 40.0f},
                                kv::SpriteIcon::ArrowRight, palette::gold);
    arrow.raycastTarget = false;
    kv::Image& hand =
        makeIcon(lesson, "Hand", {0.5f, 0.5f}, 96.0f, {0.0f, -40.0f}, kv::SpriteIcon::Hand, palette::text);
    hand.raycastTarget = false;
    // The phone takes the hand's place, 40 under the centre, so the two would overlap if both were
    // shown.
    kv::Image& phone =
        makeIcon(lesson, "Phone", {0.5f, 0.5f}, 100.0f, {0.0f, -40.0f}, kv::SpriteIcon::Tilt, palette::text);
    phone.raycastTarget = false;
    auto* tutorial = hud.addComponent<RunTutorial>();
    const char* words[] = {"Swipe left",          "Swipe right", "Swipe up to jump",
                           "Swipe down to slide", "Tilt left",   "Tilt right"};
    // A caption keeps the index of its words: 0 is "Swipe left", 5 is "Tilt right". The loop runs
    // by the size of captions while words has six entries, so captions may not grow without a new
    // entry here.
    for (size_t i = 0; i < tutorial->captions.size(); ++i) {
        kv::Text& caption =
            makeText(lesson, std::string("Caption ") + words[i], {0.5f, 0.0f}, {300.0f, 40.0f},
                     {0.0f, -44.0f}, 28.0f, words[i], kv::TextAnchor::MiddleCenter, true);
        tutorial->captions[i] = &caption.gameObject();
    }
    tutorial->lesson = &lesson;
    tutorial->arrow = &arrow.gameObject();
    tutorial->hand = &hand.gameObject();
    tutorial->phone = &phone.gameObject();
    lesson.setActive(false);
    return *tutorial;
}

}  // namespace game
