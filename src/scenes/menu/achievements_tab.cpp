// Five columns of four cards fill the room below the shop's tabs on a 720-tall canvas, clear of the
// pre-run screen's RUN button in the bottom-right corner; a wider screen only widens the margins.
#include "scenes/menu/achievements_tab.h"

#include <string>

#include "goals/achievements.h"
#include "menus/AchievementsPanel.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "widgets/looks.h"

namespace menu_scenes {

using namespace widgets;

namespace {
constexpr int kColumns = 5;
constexpr float kCardWidth = 242.0f;
constexpr float kCardHeight = 92.0f;
// The pitch is the card's size plus a gap of 6 both ways (242 + 6, 92 + 6). Five columns span 4 *
// 248 + 242 = 1234 units, so a wider card needs a wider pitch too.
constexpr float kPitchX = 248.0f;
constexpr float kPitchY = 98.0f;
constexpr float kTop = -206.0f;  // below the tabs and the summary line
}  // namespace

// Lays out one card for each entry of the achievements table and hands its changing parts to the
// panel. Texts and bars that depend on progress are left blank here for the panel to fill.
AchievementsPanel& buildAchievementsTab(kv::GameObject& layer) {
    auto* panel = layer.addComponent<AchievementsPanel>();
    panel->summary = &makeText(layer, "Summary", {0.5f, 1.0f}, {700.0f, 30.0f}, {0.0f, -174.0f}, 24.0f, "",
                               kv::TextAnchor::MiddleCenter, false, palette::caption);
    const auto table = goals::achievements();
    for (size_t i = 0; i < table.size(); ++i) {
        const goals::Achievement& a = table[i];
        const int column = static_cast<int>(i) % kColumns;
        const int row = static_cast<int>(i) / kColumns;
        // Columns are centred on the layer: (5 - 1) * 0.5 = 2 is the middle one, so column 0
        // stands at -496 and column 4 at +496. Entry 7 falls in column 2, row 1, at x 0 and y -206
        // - 98 = -304.
        const glm::vec2 at{(static_cast<float>(column) - (kColumns - 1) * 0.5f) * kPitchX,
                           kTop - static_cast<float>(row) * kPitchY};
        kv::GameObject& card =
            makeRect(layer, std::string(a.id), {0.5f, 1.0f}, {kCardWidth, kCardHeight}, at);
        auto* back = card.addComponent<kv::Image>();
        back->setSprite(kv::Sprite::roundedRect(16.0f, palette::tile));
        back->raycastTarget = false;
        makeText(card, "Title", {0.0f, 1.0f}, {222.0f, 26.0f}, {10.0f, -5.0f}, 20.0f, a.title,
                 kv::TextAnchor::MiddleLeft, true);
        kv::Text& goal = makeText(card, "Goal", {0.0f, 1.0f}, {222.0f, 20.0f}, {10.0f, -31.0f}, 15.0f, a.goal,
                                  kv::TextAnchor::MiddleLeft, false, palette::caption);
        fitWidth(goal);
        AchievementsPanel::Card made;
        kv::GameObject& track = makeRect(card, "Track", {0.0f, 0.0f}, {64.0f, 10.0f}, {10.0f, 21.0f});
        auto* trackLook = track.addComponent<kv::Image>();
        trackLook->setSprite(kv::Sprite::roundedRect(6.0f, palette::unselected));
        trackLook->raycastTarget = false;
        // The fill is stretched over the whole track and shows only a share of itself, so progress
        // is set by the fill amount and the rect is never resized.
        kv::GameObject& fill = makeRect(track, "Fill", {0.5f, 0.5f}, {0.0f, 0.0f});
        fill.getComponent<kv::RectTransform>()->stretchToParent();
        auto* bar = fill.addComponent<kv::Image>();
        bar->setSprite(kv::Sprite::roundedRect(6.0f, palette::gold));
        bar->type = kv::ImageType::Filled;
        bar->fillMethod = kv::FillMethod::Horizontal;
        bar->raycastTarget = false;
        made.bar = bar;
        // The card's foot is tight: the track ends at 74, this text runs from 80 to 158, and the
        // claim button starts at 242 - 8 - 74 = 160.
        made.progress = &makeText(card, "Progress", {0.0f, 0.0f}, {78.0f, 22.0f}, {80.0f, 15.0f}, 14.0f, "",
                                  kv::TextAnchor::MiddleLeft, false, palette::caption);
        MadeButton claim =
            makeButton(card, "Claim", {1.0f, 0.0f}, {74.0f, 40.0f}, {-8.0f, 6.0f},
                       buttonLook(palette::neutral), kv::SpriteIcon::Coin, std::to_string(a.reward), 17.0f);
        made.claim = claim.button;
        made.claimLook = claim.button->gameObject().getComponent<kv::Image>();
        made.claimLabel = claim.label;
        // The check stands where the claim button is, so it starts hidden.
        kv::Image& check = makeIcon(card, "Claimed", {1.0f, 0.0f}, 36.0f, {-26.0f, 8.0f},
                                    kv::SpriteIcon::Check, palette::go);
        check.gameObject().setActive(false);
        made.claimed = &check.gameObject();
        // The listener copies the index because the loop's own variables are gone by the time of a
        // press.
        const int index = static_cast<int>(i);
        claim.button->onClick.addListener([panel, index] { panel->Claim(index); });
        // Cards are pushed in table order, so cards[i], table[i] and Claim(i) mean the same
        // achievement; skipping an entry would shift them apart.
        panel->cards.push_back(made);
    }
    return *panel;
}

}  // namespace menu_scenes
