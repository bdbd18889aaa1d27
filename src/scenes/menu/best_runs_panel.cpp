// Ten lines of five columns, the parking totals below them, on one card that fits a 720-tall canvas.
#include "scenes/menu/best_runs_panel.h"

#include <array>
#include <string>

#include "menus/BestRunsBoard.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "widgets/looks.h"

namespace menu_scenes {

using namespace widgets;

namespace {
// Ten lines run from -150 to -150 - 10 * 36 = -510, and the headings stand one line above the
// first, at -114. On the 620-tall card the parking line begins at -548, so there is room for one
// more line at most.
constexpr float kLineHeight = 36.0f;
constexpr float kFirstLine = -150.0f;
struct Column {
    const char* name;
    // The column's left edge, measured from the card's centre. Rects are placed by their middle,
    // so half the width is added: Score goes at -300 + 100 = -200.
    float x;
    float width;
    kv::TextAnchor align;
};
constexpr std::array<Column, 5> kColumns{{{"#", -360.0f, 50.0f, kv::TextAnchor::MiddleCenter},
                                          {"Score", -300.0f, 200.0f, kv::TextAnchor::MiddleLeft},
                                          {"Distance", -90.0f, 170.0f, kv::TextAnchor::MiddleLeft},
                                          {"Runner", 90.0f, 120.0f, kv::TextAnchor::MiddleLeft},
                                          {"Date", 220.0f, 170.0f, kv::TextAnchor::MiddleLeft}}};
}  // namespace

kv::GameObject& buildBestRunsPanel(kv::GameObject& canvas) {
    kv::GameObject& layer = makeLayer(canvas, "BestRunsPanel", palette::dim);
    kv::GameObject& card = makePanel(layer, "Card", {860.0f, 620.0f});
    // Opening and closing switch the layer alone, so the card inside it must stay active.
    card.setActive(true);
    makeTitle(card, "Best runs");
    auto* board = layer.addComponent<BestRunsBoard>();
    for (const Column& c : kColumns)
        makeText(card, std::string("Head ") + c.name, {0.5f, 1.0f}, {c.width, 30.0f},
                 {c.x + c.width * 0.5f, kFirstLine + kLineHeight}, 22.0f, c.name, c.align, true,
                 palette::caption);
    // Cells are made in the order of kColumns and passed to the board's line in that same order,
    // so moving a column means changing the brace list below as well. Index 1 is the score, which
    // stands out in gold. The board's lines must have room for kBestRunsKept entries.
    for (int i = 0; i < goals::kBestRunsKept; ++i) {
        const float y = kFirstLine - static_cast<float>(i) * kLineHeight;
        std::array<kv::Text*, 5> cells{};
        for (size_t k = 0; k < kColumns.size(); ++k) {
            const Column& c = kColumns[k];
            cells[k] = &makeText(card, std::string(c.name) + " " + std::to_string(i + 1), {0.5f, 1.0f},
                                 {c.width, kLineHeight}, {c.x + c.width * 0.5f, y}, 24.0f, "", c.align,
                                 k == 1, k == 1 ? palette::gold : palette::text);
        }
        board->lines[static_cast<size_t>(i)] = {cells[0], cells[1], cells[2], cells[3], cells[4]};
    }
    // This text lies over the area of the lines, so it is for the board to show it only while they
    // are blank.
    board->empty = &makeText(card, "Empty", {0.5f, 0.5f}, {700.0f, 40.0f}, {0.0f, 40.0f}, 28.0f,
                             "No run yet: your ten best will stand here.", kv::TextAnchor::MiddleCenter,
                             false, palette::caption);
    board->parking = &makeText(card, "Parking", {0.5f, 0.0f}, {780.0f, 36.0f}, {0.0f, 36.0f}, 24.0f, "",
                               kv::TextAnchor::MiddleCenter, true);
    kv::Button& close = makeRoundButton(card, "Close", {1.0f, 1.0f}, 64.0f, {-18.0f, -18.0f}, palette::stop,
                                        kv::SpriteIcon::Close);
    // The button is inside the layer it hides, so the captured pointer lasts as long as the button
    // does.
    kv::GameObject* shown = &layer;
    close.onClick.addListener([shown] { shown->setActive(false); });
    layer.setActive(false);
    return layer;
}

}  // namespace menu_scenes
