// The pilot finds a button by its name among the widgets shown now and taps the middle of it, so
// a button hidden under a panel, or not on screen, is never pressed.
#include "autopilot/MenuPilot.h"

#include <limits>

#include "goals/achievements.h"
#include "menus/CharacterSelection.h"
#include "menus/GadgetManager.h"
#include "platform/input/input_system.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "progress/chosen_character.h"
#include "progress/wallet.h"

namespace {
constexpr int kAvni = 1;
}

void MenuPilot::wait(int frames) {
    readyAt_ = time().frameCount() + static_cast<uint64_t>(frames);
}

void MenuPilot::Update() {
    const kv::Scene* active = engine().activeScene();
    if (!active) return;
    if (active->name() != scene_) onScene(active->name());
    kv::InputSystem* input = engine().services().get<kv::InputSystem>();
    if (!input || !input->script().idle() || time().frameCount() < readyAt_) return;
    // The consent form stands over every screen while it is up; a player answers it first. Which
    // answer follows the seed, so runs try both.
    const bool personalised = (engine().random().seed() & 1u) != 0;
    if (tap(personalised ? "ConsentButton" : "DoNotConsentButton", "Sheet")) {
        wait(stepFrames);
        return;
    }
    // One tap moves each of these screens on, and the button is covered or gone once it took. A
    // tap that did not take (an advert was still closing over the screen) is tried again.
    const char* next = scene_ == "Launch"          ? "AcceptButton"
                       : scene_ == "MainMenu"      ? "Play"
                       : scene_ == "ModeSelection" ? hubChoice()
                                                   : nullptr;
    if (next) {
        if (tap(next)) {
            const std::string_view chosen = next;
            if (scene_ == "ModeSelection")
                ++(chosen == "Parking" || chosen == "DailyPuzzle" ? parkingVisits_ : runVisits_);
            if (chosen == "DailyPuzzle") ++dailyPuzzles_;
            if (next == std::string_view("DailyRun")) ++dailyRuns_;
            wait(stepFrames);
        }
    } else if (scene_ == "SelectionScene") {
        shopStep();
    } else if (scene_ == "Game") {
        runStep();
    }
}

const char* MenuPilot::hubChoice() {
    if (parkingEvery > 0 && hubVisits_ % parkingEvery == 0)
        return dailyEvery > 0 && (parkingVisits_ + 1) % dailyEvery == 0 ? "DailyPuzzle" : "Parking";
    // Counted once the tap took, so the run after the ordinary one is the day's.
    return dailyEvery > 0 && (runVisits_ + 1) % dailyEvery == 0 ? "DailyRun" : "Runner";
}

void MenuPilot::runStep() {
    // The game-over panel's Home: the only Home button shown once the run has ended.
    if (tap("Home", "GameOverPanel")) {
        wait(stepFrames);
        return;
    }
    // A revive offer nobody answers (the run pilot may answer it first) is declined after a while,
    // so the journey goes on through game over.
    const uint64_t now = time().frameCount();
    if (findButton("NoThanks", "RevivePanel")) {
        if (offerSeenAt_ == 0) offerSeenAt_ = now;
        if (now - offerSeenAt_ >= static_cast<uint64_t>(reviveAnswerFrames) && tap("NoThanks", "RevivePanel"))
            offerSeenAt_ = 0;
    } else {
        offerSeenAt_ = 0;
    }
    // Looked at twice a second, as a player glancing at the screen.
    wait(stepFrames);
}

void MenuPilot::onScene(std::string_view name) {
    scene_ = name;
    if (name == "ModeSelection") ++hubVisits_;
    shop_ = Shop::Look;
    wait(settleFrames);
}

void MenuPilot::shopStep() {
    CharacterSelection* carousel = engine().findObjectOfType<CharacterSelection>(true);
    if (!carousel || carousel->characters.size() <= static_cast<size_t>(kAvni)) {
        if (tap("Start")) shop_ = Shop::Done;
        return;
    }
    const Character& avni = carousel->characters[kAvni];
    const int coins = progress::Wallet::of(engine()).balance();
    switch (shop_) {
        case Shop::Look: {
            shop_ = !carousel->isBought(avni) && coins >= avni.price ? Shop::ToAvni : Shop::Upgrades;
            // A reached achievement is claimed first: its coins may pay for what follows.
            const kv::PrefsStore& prefs = kv::PrefsStore::of(engine());
            for (const goals::Achievement& a : goals::achievements()) {
                const goals::AchievementState st = goals::stateOf(prefs, a);
                if (st.reached && !st.claimed) {
                    afterClaim_ = shop_;
                    shop_ = Shop::Achievements;
                    break;
                }
            }
            break;
        }
        case Shop::Achievements:
            tap("Achievements");
            shop_ = Shop::Claim;
            wait(stepFrames);
            break;
        case Shop::Claim: {
            const kv::PrefsStore& prefs = kv::PrefsStore::of(engine());
            for (const goals::Achievement& a : goals::achievements()) {
                const goals::AchievementState st = goals::stateOf(prefs, a);
                if (st.reached && !st.claimed && tap("Claim", a.id)) {
                    ++claims_;
                    break;
                }
            }
            // Back to the characters, where the rest of the visit starts.
            shop_ = afterClaim_ == Shop::ToAvni ? Shop::ClaimedToCharacters : afterClaim_;
            wait(stepFrames);
            break;
        }
        case Shop::ClaimedToCharacters:
            tap("Characters");
            shop_ = Shop::ToAvni;
            wait(stepFrames);
            break;
        case Shop::ToAvni:
        case Shop::ToAvniAgain:
            if (carousel->current != kAvni) {
                dragCarouselRight();
                wait(stepFrames);
            }
            shop_ = shop_ == Shop::ToAvni ? Shop::Buy : Shop::Select;
            break;
        case Shop::Buy:
        case Shop::Select:
            if (carousel->current == kAvni) tap("SelectButton");
            shop_ = shop_ == Shop::Buy ? Shop::Upgrades : Shop::Start;
            wait(stepFrames);
            break;
        case Shop::Upgrades:
            tap("Upgrades");
            shop_ = Shop::Upgrade;
            wait(stepFrames);
            break;
        case Shop::Upgrade: {
            // The cheapest next level the wallet covers, as the price labels show it.
            const GadgetManager* gadgets = engine().findObjectOfType<GadgetManager>();
            const char* best = nullptr;
            int bestPrice = std::numeric_limits<int>::max();
            if (gadgets) {
                kv::PrefsStore& prefs = kv::PrefsStore::of(engine());
                struct Row {
                    const char* name;
                    const char* key;
                    const std::vector<int32_t>* prices;
                };
                const Row rows[] = {{"Magnet", GadgetManager::kMagnetLevelKey, &gadgets->coinsformagnet},
                                    {"Jetpack", GadgetManager::kJetpackLevelKey, &gadgets->coinsforjetpack},
                                    {"Shield", GadgetManager::kShieldLevelKey, &gadgets->coinsforshield}};
                for (const Row& row : rows) {
                    const int level = GadgetManager::usableLevel(prefs.getInt(row.key, 0));
                    if (level >= static_cast<int>(row.prices->size())) continue;
                    const int price = (*row.prices)[static_cast<size_t>(level)];
                    if (price <= coins && price < bestPrice) {
                        bestPrice = price;
                        best = row.name;
                    }
                }
            }
            if (best) tap("Upgrade", best);
            shop_ = Shop::Characters;
            wait(stepFrames);
            break;
        }
        case Shop::Characters:
            tap("Characters");
            shop_ = Shop::Check;
            wait(stepFrames);
            break;
        case Shop::Check:
            shop_ = carousel->isBought(avni) && progress::chosenCharacter(engine()) != kAvni
                        ? Shop::ToAvniAgain
                        : Shop::Start;
            break;
        case Shop::Start:
            if (tap("Start")) shop_ = Shop::Done;
            break;
        case Shop::Done:
            break;
    }
}

kv::Button* MenuPilot::findButton(std::string_view name, std::string_view parent) const {
    kv::UiSystem* ui = engine().services().get<kv::UiSystem>();
    if (!ui) return nullptr;
    ui->layout();
    // Walks the scenes' own lists: no allocation, so the pilot costs a run nothing per frame.
    const kv::Scene* scenes[] = {engine().activeScene(), &engine().persistentScene()};
    for (const kv::Scene* scene : scenes) {
        if (!scene) continue;
        for (const auto& held : scene->objects()) {
            kv::GameObject& object = *held;
            if (object.name() != name || !object.activeInHierarchy()) continue;
            if (!parent.empty()) {
                const kv::Transform* up = object.transform().parent();
                if (!up || up->gameObject().name() != parent) continue;
            }
            kv::Button* button = object.getComponent<kv::Button>();
            const kv::RectTransform* rect = object.getComponent<kv::RectTransform>();
            if (!button || !rect || !button->enabled()) continue;
            if (ui->buttonAt(rect->screenBounds().center()) == button) return button;
        }
    }
    return nullptr;
}

bool MenuPilot::tap(std::string_view name, std::string_view parent) {
    kv::Button* button = findButton(name, parent);
    if (!button) return false;
    const glm::vec2 centre = button->gameObject().getComponent<kv::RectTransform>()->screenBounds().center();
    kv::InputSystem::of(engine()).script().tap(centre);
    ++taps_;
    return true;
}

void MenuPilot::dragCarouselRight() {
    // A drag to the left across the middle of the carousel brings the next character in.
    const glm::vec2 size{static_cast<float>(kv::Screen::width()), static_cast<float>(kv::Screen::height())};
    kv::InputSystem::of(engine()).script().drag({size.x * 0.72f, size.y * 0.5f},
                                                {size.x * 0.22f, size.y * 0.5f}, 24);
    ++drags_;
}
