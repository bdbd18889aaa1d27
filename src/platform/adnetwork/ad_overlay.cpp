// Widgets are made once and only switched, moved and re-labelled, so a frame with adverts up
// allocates nothing unless a new advert arrives.
#include "platform/adnetwork/ad_overlay.h"

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/adnetwork/ad_network.h"
#include "platform/adnetwork/test_ad_stripes.h"
#include "platform/core/engine.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_build.h"

namespace kv::adnet {
namespace {

// Draws the network's adverts as widgets and turns touches on them into clicks and closes. Awake()
// builds a fixed set of banner slots and one full-screen panel, all hidden; Update() then handles
// touches and copies the network's state into those widgets. The network alone decides what is up:
// a touch is only passed on to it, and the widgets change when a later sync sees the result. Each
// slot and the panel remember the advert they are bound to, so that texts are rebuilt only when it
// changes.
constexpr glm::vec4 kPaper{0.97f, 0.97f, 0.92f, 1.0f};
constexpr glm::vec4 kInk{0.1f, 0.1f, 0.1f, 1.0f};
constexpr glm::vec4 kBackdrop{0.05f, 0.32f, 0.33f, 1.0f};  // teal: no screen of the game uses it
constexpr glm::vec4 kCard{0.98f, 0.98f, 0.95f, 1.0f};
constexpr glm::vec4 kMagenta{0.85f, 0.1f, 0.55f, 1.0f};
constexpr glm::vec4 kStripeYellow{1.0f, 0.82f, 0.1f, 1.0f};
constexpr TextAnchor kMiddle = TextAnchor::MiddleCenter;

// The point is used as anchor and pivot alike, so the banner's own corner or edge sits on the
// matching one of the screen: TopRight gives (1, 1), with the banner's top right corner in the
// screen's.
glm::vec2 anchorPoint(AdAnchor anchor) {
    switch (anchor) {
        case AdAnchor::Top:
            return {0.5f, 1.0f};
        case AdAnchor::Bottom:
            return {0.5f, 0.0f};
        case AdAnchor::TopLeft:
            return {0.0f, 1.0f};
        case AdAnchor::TopRight:
            return {1.0f, 1.0f};
        case AdAnchor::BottomLeft:
            return {0.0f, 0.0f};
        case AdAnchor::BottomRight:
            return {1.0f, 0.0f};
        case AdAnchor::Center:
            return {0.5f, 0.5f};
    }
    return {0.5f, 1.0f};
}

// A rect whose place is set later (banners move with their anchor).
GameObject& child(GameObject& parent, const char* name) {
    return ui::makeRect(parent, name, {0.5f, 0.5f}, {0.0f, 0.0f});
}

// The object must already carry a RectTransform, since the result is dereferenced without a test.
RectTransform& rectOf(GameObject& object) {
    return *object.getComponent<RectTransform>();
}

Image& fill(GameObject& object, glm::vec4 color, Sprite sprite = Sprite::rect()) {
    Image* image = object.addComponent<Image>();
    image->color = color;
    image->setSprite(sprite);
    return *image;
}

void place(RectTransform& rect, glm::vec2 anchor, glm::vec2 size, glm::vec2 position = {0, 0}) {
    rect.anchorAt(anchor, size, position);
}

// Advert texts are shown as they come: no markup.
Text& label(GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 size, glm::vec2 position,
            const ui::TextStyle& style, std::string_view value = {}) {
    Text& text = ui::makeText(parent, name, anchor, size, position, style, value);
    text.richText = false;
    return text;
}

const char* kindName(FullScreenKind kind) {
    switch (kind) {
        case FullScreenKind::Interstitial:
            return "Interstitial";
        case FullScreenKind::Rewarded:
            return "Rewarded video";
        case FullScreenKind::AppOpen:
            return "App open";
    }
    return "";
}

}  // namespace

void AdOverlay::Awake() {
    // Null when no network is installed. The widgets are built all the same, but Update() then
    // leaves them hidden.
    network_ = AdNetwork::of(engine());
    gameObject().addComponent<RectTransform>();
    canvas_ = gameObject().addComponent<Canvas>();
    canvas_->sortingOrder = kSortingOrder;
    canvas_->matchWidthOrHeight = 1.0f;
    hits_.reserve(16);
    for (int i = 0; i < kBannerSlots; ++i) buildBanner(slots_[static_cast<size_t>(i)], i);
    buildFullScreen();
}

void AdOverlay::buildBanner(BannerSlot& slot, int index) {
    GameObject& root = child(gameObject(), "Test Banner");
    slot.root = &root;
    slot.rect = &rectOf(root);
    fill(root, kPaper);
    GameObject& border = child(root, "Border");
    rectOf(border).stretchToParent();
    Image& edge = fill(border, kInk);
    // The decorations opt out of raycasts, so they cannot take a hit in place of the banner's
    // root.
    edge.raycastTarget = false;
    // Replaces the solid rectangle that fill() set with an outline 2 wide, so the paper colour
    // stays visible inside the border.
    Sprite outline = Sprite::rect();
    outline.outline = 2.0f;
    edge.setSprite(outline);
    GameObject& stripes = child(root, "Stripes");
    slot.stripes = &rectOf(stripes);
    stripes.addComponent<TestAdStripes>()->raycastTarget = false;
    // The badge is a child of the stripes, so it moves along when bindBanner() places them.
    GameObject& badge = ui::makeRect(stripes, "Badge", {0.5f, 0.5f}, {78.0f, 24.0f});
    fill(badge, kInk, Sprite::roundedRect(6.0f)).raycastTarget = false;
    Text& badgeText =
        label(badge, "Badge Text", {0.5f, 0.5f}, {}, {}, {14.0f, kStripeYellow, kMiddle, true}, "TEST AD");
    rectOf(badgeText.gameObject()).stretchToParent();
    // Placed when a banner is bound: where they go depends on its size.
    slot.title = &label(root, "Title", {0.5f, 0.5f}, {}, {}, {16.0f, kInk, TextAnchor::MiddleLeft, true});
    slot.caption = &label(root, "Caption", {0.5f, 0.5f}, {}, {}, {12.0f, kMagenta, TextAnchor::MiddleLeft});
    // Stays hidden until syncBanners() has bound and placed a banner in this slot.
    root.setActive(false);
    (void)index;
}

void AdOverlay::buildFullScreen() {
    GameObject& root = child(gameObject(), "Test Full-Screen Advert");
    full_.root = &root;
    rectOf(root).stretchToParent();
    fill(root, kBackdrop);  // takes every tap, so nothing reaches the game's widgets
    // One band along the bottom (edge 0) and one along the top (edge 1). The x anchors span the
    // parent, so a width delta of 0 means full width; the y anchors coincide, so 34 is the height,
    // and the pivot on the same edge makes the band grow inwards.
    for (float edge : {0.0f, 1.0f}) {
        GameObject& band = child(root, "Stripes");
        RectTransform& r = rectOf(band);
        r.anchorMin = {0.0f, edge};
        r.anchorMax = {1.0f, edge};
        r.pivot = {0.5f, edge};
        r.sizeDelta = {0.0f, 34.0f};
        band.addComponent<TestAdStripes>()->raycastTarget = false;
    }
    GameObject& card = ui::makeRect(root, "Card", {0.5f, 0.5f}, {760.0f, 430.0f});
    fill(card, kCard, Sprite::roundedRect(24.0f)).raycastTarget = false;
    const glm::vec2 top{0.5f, 1.0f};
    label(card, "Heading", top, {720.0f, 90.0f}, {0.0f, -70.0f}, {64.0f, kMagenta, kMiddle, true},
          "TEST ADVERT");
    full_.kind = &label(card, "Kind", top, {720.0f, 44.0f}, {0.0f, -150.0f}, {30.0f, kInk, kMiddle, true});
    label(card, "Made By", top, {720.0f, 30.0f}, {0.0f, -195.0f}, {20.0f, kInk, kMiddle},
          "Drawn by the game's local ad network. Nothing here is for sale.");
    full_.creative =
        &label(card, "Creative", top, {720.0f, 28.0f}, {0.0f, -228.0f}, {18.0f, kMagenta, kMiddle});

    GameObject& countdown = ui::makeRect(card, "Countdown", {0.5f, 0.0f}, {360.0f, 110.0f}, {0.0f, 70.0f});
    full_.countdownGroup = &countdown;
    GameObject& ring = ui::makeRect(countdown, "Ring", {0.0f, 0.5f}, {88.0f, 88.0f}, {10.0f, 0.0f});
    full_.countdownRing = &fill(ring, kMagenta, Sprite::circle());
    full_.countdownRing->raycastTarget = false;
    // A radial fill lets syncFullScreen() drain the ring by changing only its fill amount.
    full_.countdownRing->type = ImageType::Filled;
    full_.countdownRing->fillMethod = FillMethod::Radial360;
    full_.countdown = &label(countdown, "Countdown Text", {0.0f, 0.5f}, {240.0f, 60.0f}, {120.0f, 0.0f},
                             {28.0f, kInk, TextAnchor::MiddleLeft, true});

    GameObject& close = ui::makeRect(root, "Close", {1.0f, 1.0f}, {64.0f, 64.0f}, {-30.0f, -54.0f});
    full_.close = &close;
    full_.closeRect = &rectOf(close);
    fill(close, kInk, Sprite::circle());
    GameObject& cross = ui::makeRect(close, "Cross", {0.5f, 0.5f}, {34.0f, 34.0f});
    Image& icon = fill(cross, kPaper);
    icon.raycastTarget = false;
    Sprite glyph;
    glyph.shape = SpriteShape::Icon;
    glyph.icon = SpriteIcon::Close;
    icon.setSprite(glyph);
    root.setActive(false);
}

void AdOverlay::bindBanner(BannerSlot& slot, const BannerView& banner) {
    // Kept to recognise the banner in later frames and to name it in a click; the slot does not
    // own it.
    slot.bound = &banner;
    slot.creative = banner.creative();
    const AdSize size = banner.size();
    const glm::vec2 extent{static_cast<float>(size.width), static_cast<float>(size.height)};
    slot.rect->sizeDelta = extent;
    // Height alone picks the layout: 300x250 is a box, 320x50 a strip.
    const bool box = size.height >= 120;
    const std::string sizeText = fmt::format("{}x{}", size.width, size.height);
    if (box) {
        // Medium rectangle: stripes across the top, the words below.
        place(*slot.stripes, {0.5f, 1.0f}, {extent.x, 44.0f});
        place(rectOf(slot.title->gameObject()), {0.5f, 0.5f}, {extent.x - 20.0f, 40.0f}, {0.0f, 10.0f});
        place(rectOf(slot.caption->gameObject()), {0.5f, 0.5f}, {extent.x - 20.0f, 30.0f}, {0.0f, -36.0f});
        slot.title->alignment = TextAnchor::MiddleCenter;
        slot.caption->alignment = TextAnchor::MiddleCenter;
        slot.title->fontSize = 22.0f;
        slot.title->setText("Kestrova test advert");
    } else {
        // A strip: stripes at the left, the words beside them.
        const float badge = std::min(96.0f, extent.x * 0.3f);
        place(*slot.stripes, {0.0f, 0.5f}, {badge, extent.y});
        const float textWidth = extent.x - badge - 16.0f;
        place(rectOf(slot.title->gameObject()), {0.0f, 0.5f}, {textWidth, extent.y * 0.5f},
              {badge + 8.0f, extent.y * 0.14f});
        place(rectOf(slot.caption->gameObject()), {0.0f, 0.5f}, {textWidth, extent.y * 0.4f},
              {badge + 8.0f, -extent.y * 0.22f});
        slot.title->alignment = TextAnchor::MiddleLeft;
        slot.caption->alignment = TextAnchor::MiddleLeft;
        // Low strips shrink their text: a height of 50 gives min(16, 17) = 16, a height of 32
        // gives 10.88. The caption size below follows the same pattern.
        slot.title->fontSize = std::min(16.0f, extent.y * 0.34f);
        slot.title->setText("Kestrova test advert");
    }
    slot.caption->fontSize = box ? 16.0f : std::min(12.0f, extent.y * 0.26f);
    slot.caption->setText(box ? fmt::format("{} · creative #{}", sizeText, slot.creative)
                              : fmt::format("{} · #{} · test only", sizeText, slot.creative));
}

void AdOverlay::syncBanners() {
    const auto& banners = network_->banners();
    size_t used = 0;
    for (const auto& banner : banners) {
        // Banners beyond the number of slots are not drawn; those created first win.
        if (used == slots_.size()) break;
        // Skipped banners take no slot, so the visible ones are packed from the front. When the
        // first of two is hidden, the second moves to slot 0 and is bound there anew.
        if (!banner->onScreen()) continue;
        BannerSlot& slot = slots_[used++];
        // The pointer alone is not enough: a reloaded banner keeps its address but gets a new
        // creative number, and the caption shows that number.
        if (slot.bound != banner.get() || slot.creative != banner->creative()) bindBanner(slot, *banner);
        // Refreshed every frame and not in bindBanner(), because setPosition() can move a banner
        // without a new creative.
        const glm::vec2 at = anchorPoint(banner->anchor());
        slot.rect->anchorMin = slot.rect->anchorMax = slot.rect->pivot = at;
        if (!slot.root->activeSelf()) slot.root->setActive(true);
    }
    for (size_t i = used; i < slots_.size(); ++i) {
        // Unbinding makes handleTouches() pass over the slot and forces a fresh bind when it is
        // used again.
        slots_[i].bound = nullptr;
        if (slots_[i].root->activeSelf()) slots_[i].root->setActive(false);
    }
}

void AdOverlay::syncFullScreen() {
    const FullScreenAd* ad = network_->presenting();
    if (!ad) {
        // Forgotten so that the next advert is bound afresh even if it is created at the same
        // address.
        full_.bound = nullptr;
        if (full_.root->activeSelf()) full_.root->setActive(false);
        return;
    }
    if (full_.bound != ad) {
        full_.bound = ad;
        // The countdown is never negative, so -1 differs from any real second and the text is
        // written on the first pass.
        full_.shownSeconds = -1;
        full_.kind->setText(kindName(ad->kind()));
        full_.creative->setText(fmt::format("creative #{} · ad unit {}", ad->creative(), ad->adUnitId()));
        full_.countdownGroup->setActive(ad->kind() == FullScreenKind::Rewarded);
        full_.root->setActive(true);
    }
    if (ad->kind() == FullScreenKind::Rewarded) {
        const double left = network_->rewardCountdown();
        const double total = network_->timings().rewardedCountdown;
        // The ring empties as time runs: 6 of 8 seconds left gives 0.75. The test avoids dividing
        // by a countdown of zero length.
        full_.countdownRing->setFillAmount(total > 0.0 ? static_cast<float>(left / total) : 0.0f);
        // Rounded up, so 7.2 seconds left reads as 8 and "Reward earned" appears only when nothing
        // is left. The text is rebuilt when the whole second changes, not in each frame.
        const int seconds = static_cast<int>(std::ceil(left));
        if (seconds != full_.shownSeconds) {
            full_.shownSeconds = seconds;
            full_.countdown->setText(seconds > 0 ? fmt::format("Reward in {} s", seconds)
                                                 : std::string("Reward earned"));
        }
    }
    const bool closable = network_->closeOffered();
    if (full_.close->activeSelf() != closable) full_.close->setActive(closable);
}

void AdOverlay::handleTouches() {
    InputSystem* input = engine().services().get<InputSystem>();
    if (!input) return;
    // present() grabs the input while an advert is up, so this branch reads the raw back key and
    // touches, unlike the banner branch below.
    if (network_->presenting()) {
        if (input->rawBackPressed() && network_->closeOffered()) {
            network_->closePresented();
            return;
        }
        for (int i = 0; i < input->rawTouchCount(); ++i) {
            const Touch& touch = input->rawTouch(i);
            // Only the start of a touch counts, so a held or dragged finger gives one click.
            // Finger ids from kKeySwipeFinger upwards are left out.
            if (touch.phase != TouchPhase::Began || touch.fingerId >= InputSystem::kKeySwipeFinger) continue;
            // Until the button is up, a touch in its place counts as a click on the advert like
            // one anywhere else.
            if (full_.close->activeSelf() && full_.closeRect->containsScreenPoint(touch.position))
                network_->closePresented();
            else
                network_->clickPresented();
        }
        // Banners cannot be clicked while a full-screen advert is up.
        return;
    }
    for (int i = 0; i < input->touchCount(); ++i) {
        const Touch& touch = input->getTouch(i);
        if (touch.phase != TouchPhase::Began || touch.fingerId >= InputSystem::kKeySwipeFinger) continue;
        for (const BannerSlot& slot : slots_) {
            if (!slot.bound || !slot.root->activeSelf() || !slot.rect->containsScreenPoint(touch.position))
                continue;
            // A touch on a widget drawn above the banner belongs to that widget.
            if (coveredAt(touch.position, input->uiHitTester())) continue;
            network_->clickBanner(*slot.bound);
        }
    }
}

bool AdOverlay::coveredAt(glm::vec2 screen, const UiHitTester& widgets) {
    // Cleared and refilled, not made anew, so its reserved capacity is reused. The comparison
    // below is strict because the overlay's own widgets have exactly kSortingOrder and must not
    // count as a cover.
    hits_.clear();
    widgets.raycast(screen, hits_);
    // Hits come front-most first, and a canvas of a higher order is drawn over every lower one.
    return !hits_.empty() && hits_.front().sortingOrder > kSortingOrder;
}

void AdOverlay::Update() {
    if (!network_) return;
    handleTouches();  // against what was on screen when the player touched it
    syncBanners();
    syncFullScreen();
}

int AdOverlay::bannersShown() const {
    int shown = 0;
    // Counts slots in use, so banners left over for lack of a slot are not included. The null test
    // covers calls made before Awake() has built the slots.
    for (const BannerSlot& slot : slots_) shown += slot.root && slot.root->activeSelf() ? 1 : 0;
    return shown;
}

void AdOverlay::bannerBounds(std::vector<UiRect>& out) const {
    // Appends to out without clearing it, so the caller can gather bounds from several sources.
    for (const BannerSlot& slot : slots_)
        if (slot.root && slot.root->activeSelf()) out.push_back(slot.rect->screenBounds());
}

bool AdOverlay::fullScreenShown() const {
    return full_.root && full_.root->activeSelf();
}

bool AdOverlay::closeButtonShown() const {
    // The button's own flag may still be set from an earlier advert while the panel is hidden, so
    // the panel is tested first.
    return fullScreenShown() && full_.close->activeSelf();
}

std::optional<glm::vec2> AdOverlay::closeButtonCentre() const {
    if (!closeButtonShown()) return std::nullopt;
    return full_.closeRect->screenBounds().center();
}

}  // namespace kv::adnet
