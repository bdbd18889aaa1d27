// Runs as the board stores them; the runner's name follows the character index.
#include "menus/BestRunsBoard.h"

#include <string>

#include "goals/parking_rewards.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/text.h"

namespace {
// Fills the board's lines and the parking line from the store whenever the panel is enabled.
// refresh reads the runs once and writes each text through put, which skips a reference that holds
// no text.
void put(const kv::Ref<kv::Text>& text, const std::string& value) {
    if (kv::Text* t = text.get()) t->setText(value);
}
}  // namespace

void BestRunsBoard::OnEnable() {
    refresh();
}

void BestRunsBoard::refresh() {
    const kv::PrefsStore& store = kv::PrefsStore::of(engine());
    const std::vector<goals::BestRun> runs = goals::readBestRuns(store);
    for (size_t i = 0; i < lines.size(); ++i) {
        const bool has = i < runs.size();
        put(lines[i].rank, has ? std::to_string(i + 1) : "");
        put(lines[i].score, has ? std::to_string(runs[i].score) : "");
        put(lines[i].distance, has ? std::to_string(runs[i].distance) + " m" : "");
        put(lines[i].runner, has ? (runs[i].character == 1 ? "Avni" : "Jan") : "");
        put(lines[i].date, has ? runs[i].date : "");
    }
    if (kv::Text* e = empty.get()) e->gameObject().setActive(runs.empty());
    const goals::ParkingTotals totals = goals::parkingTotals(store);
    put(parking, "Parking: " + std::to_string(totals.levelsWon) + " levels won, " +
                     std::to_string(totals.stars) + " stars, " + std::to_string(totals.coins) +
                     " coins from stars");
}
