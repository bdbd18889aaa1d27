// The adverts on screen: banners at their anchors and the full-screen advert with its close button
// and countdown, drawn above the game as test adverts, and the player's taps on them.
#pragma once

#include <array>
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/component.h"
#include "platform/input/ui_hit_tester.h"
#include "platform/ui/ui_types.h"

namespace kv {
class Canvas;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace kv

namespace kv::adnet {

class AdNetwork;
class BannerView;
class TestAdStripes;

// Lives on a persistent object; needs the network in the engine's services. Draws nothing headless
// (nothing is drawn there), but still follows the network so tests can read what would show.
class AdOverlay final : public Component {
  public:
    static constexpr int kSortingOrder = 30000;
    static constexpr int kBannerSlots = 4;

    void Awake() override;
    void Update() override;

    // What the overlay shows now (for tests and screenshots).
    int bannersShown() const;
    bool fullScreenShown() const;
    bool closeButtonShown() const;
    // Where a finger closes the full-screen advert (pixels, origin bottom-left), while it can.
    std::optional<glm::vec2> closeButtonCentre() const;
    const Text* countdownText() const { return full_.countdown; }
    // The screen rectangles of the banners shown now, appended (pixels, origin bottom-left), so a
    // layout can be checked for buttons that a banner would cover.
    void bannerBounds(std::vector<UiRect>& out) const;

  private:
    struct BannerSlot {
        GameObject* root = nullptr;
        RectTransform* rect = nullptr;
        RectTransform* stripes = nullptr;
        Text* title = nullptr;
        Text* caption = nullptr;
        const BannerView* bound = nullptr;
        int creative = -1;
    };
    struct FullScreen {
        GameObject* root = nullptr;
        Text* kind = nullptr;
        Text* creative = nullptr;
        GameObject* countdownGroup = nullptr;
        Image* countdownRing = nullptr;
        Text* countdown = nullptr;
        GameObject* close = nullptr;
        RectTransform* closeRect = nullptr;
        const void* bound = nullptr;
        int shownSeconds = -1;
    };
    void buildBanner(BannerSlot& slot, int index);
    void buildFullScreen();
    void bindBanner(BannerSlot& slot, const BannerView& banner);
    void syncBanners();
    void syncFullScreen();
    void handleTouches();
    // Whether a widget drawn above the adverts (the consent form) takes a touch at the point.
    bool coveredAt(glm::vec2 screen, const UiHitTester& widgets);

    AdNetwork* network_ = nullptr;
    Canvas* canvas_ = nullptr;
    std::vector<UiRaycastHit> hits_;  // reused by every touch's look-up
    std::array<BannerSlot, kBannerSlots> slots_{};
    FullScreen full_{};
};

}  // namespace kv::adnet
