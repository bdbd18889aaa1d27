// The form as the player sees it: a sheet over a dimmed screen that takes every touch, with its
// two answers and a close button that leaves the question open.
#include <string>

#include "platform/consent/consent_service.h"
#include "platform/core/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"

namespace kv::consent {

namespace {

// The device's own sheet: above the game's screens and above the advert overlay (30000), which
// must neither cover the question nor take its taps.
constexpr int kFormSortingOrder = 31000;

// Places text from the top middle of its parent, so the callers pass negative y offsets to move
// down into the sheet.
Text& text(GameObject& parent, const char* name, glm::vec2 size, glm::vec2 position,
           const ui::TextStyle& style, const char* value) {
    Text& t = ui::makeText(parent, name, {0.5f, 1.0f}, size, position, style, value);
    t.lineSpacing = 1.15f;
    return t;
}

// Places a button from the bottom middle of its parent, so a positive y moves it up. The rounded
// image sits on the same object as the Button and forms its face; the label is a child of the same
// size, centred on it.
Button& button(GameObject& parent, const char* name, glm::vec2 size, glm::vec2 position, glm::vec4 face,
               glm::vec4 ink, const char* label) {
    GameObject& object = ui::makeRect(parent, name, {0.5f, 0.0f}, size, position);
    object.addComponent<Image>()->setSprite(Sprite::roundedRect(14.0f, face));
    auto* b = object.addComponent<Button>();
    ui::makeText(object, "Label", {0.5f, 0.5f}, size, {}, {30.0f, ink, TextAnchor::MiddleCenter, true},
                 label);
    return *b;
}

}  // namespace

// present() calls this only while no form is up. Everything hangs below one root object, so
// finish() and the destructor have a single object to destroy. The root goes into the engine's
// persistent scene, not the scene the game is showing.
void ConsentService::buildOverlay() {
    GameObject* root = engine_.persistentScene().createObject("ConsentForm");
    auto* canvas = root->addComponent<Canvas>();
    canvas->sortingOrder = kFormSortingOrder;
    canvas->matchWidthOrHeight = 1.0f;
    root->addComponent<RectTransform>()->stretchToParent();

    GameObject* dim = root->scene().createObject("Dim", root);
    dim->addComponent<RectTransform>()->stretchToParent();
    dim->addComponent<Image>()->color = colors::hex(0x05070D, 0.72f);  // a plain image takes every touch

    // The sheet is a child of the dimmed image, so it is drawn over it.
    const glm::vec2 sheetSize{840.0f, 540.0f};
    GameObject& sheet = ui::makeRect(*dim, "Sheet", {0.5f, 0.5f}, sheetSize);
    sheet.addComponent<Image>()->setSprite(Sprite::roundedRect(22.0f, colors::hex(0xF7F8FA)));

    const glm::vec4 ink = colors::hex(0x1B2233);
    const glm::vec4 muted = colors::hex(0x4B5568);
    text(sheet, "Heading", {720.0f, 60.0f}, {0.0f, -36.0f}, {40.0f, ink, TextAnchor::MiddleCenter, true},
         "Your privacy");
    text(sheet, "Body", {720.0f, 250.0f}, {0.0f, -112.0f}, {25.0f, muted, TextAnchor::UpperLeft, false, true},
         "Kestrova is free because it shows adverts. With your consent, our advertising partners may use an "
         "identifier of this device to choose adverts that suit you and to count how they do.\n\n"
         "Without it you still play everything; the adverts are simply not chosen for you. Your answer is "
         "kept "
         "on this device.");

    // Both answers have the same size. Their centres lie 370 apart and each is 340 wide, which
    // leaves a gap of 30 between them.
    Button& yes = button(sheet, "ConsentButton", {340.0f, 76.0f}, {-185.0f, 40.0f}, colors::hex(0x2F6FED),
                         colors::hex(0xFFFFFF), "Consent");
    // The listeners hold a plain pointer to the service, which is why its destructor also destroys
    // an open form.
    yes.onClick.addListener([this] { answer(true); });
    Button& no = button(sheet, "DoNotConsentButton", {340.0f, 76.0f}, {185.0f, 40.0f}, colors::hex(0xE3E7EE),
                        ink, "Do not consent");
    no.onClick.addListener([this] { answer(false); });

    GameObject& close = ui::makeRect(sheet, "CloseButton", {1.0f, 1.0f}, {56.0f, 56.0f}, {-18.0f, -18.0f});
    close.addComponent<Image>()->setSprite(Sprite::circle(colors::hex(0xE3E7EE)));
    // Closing ends in finish() without an answer: nothing is stored and the status stays as it
    // was, but the dismiss callback still runs.
    close.addComponent<Button>()->onClick.addListener([this] { closeForm(); });
    GameObject& cross = ui::makeRect(close, "Icon", {0.5f, 0.5f}, {28.0f, 28.0f});
    auto* glyph = cross.addComponent<Image>();
    glyph->setSprite(Sprite::glyph(SpriteIcon::Close));
    glyph->color = ink;
    // The cross lies on top of the button, so it must let touches through for the tap to reach it.
    glyph->raycastTarget = false;

    // From here on the form counts as open: present() refuses a second one while this is set, and
    // finish() does nothing without it.
    overlay_ = root;
}

}  // namespace kv::consent
