// TileManager2: lays the endless street ahead of the runner from pooled tiles and packs, and
// removes the oldest tile behind it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "progress/Strings.h"

class TileManager2 : public kv::Component {
  public:
    // Templates are named; arrays are laid or picked from in order / at random.
    std::string BegineerTile;
    std::vector<std::string> HousesTiles;
    std::vector<std::string> DesertTles;
    std::vector<std::string> JungleTles;
    kv::Ref<kv::GameObject> PlayerTransform;
    float spanZ = 0.0f;
    int totalEnviromentsTypes = 4;
    int randomStart = 0;
    float tileLength = 96.0f;
    float safezone = 96.0f;
    // How far the runner goes past a tile's far end before that tile is taken away.
    static constexpr float kClearBehind = 12.0f;
    int amountOftilesOnScreen = 2;
    int bonusintantiateafter = 6;
    int bonusintanitatebefore = 10;
    kv::Ref<kv::GameObject> janGameObject;
    kv::Ref<kv::GameObject> AvniGameObject;
    int lastPrefabindex = 0;
    std::vector<kv::Ref<kv::GameObject>> activeTile;
    int currentEnviromentIndex = 0;
    int spawntileindex = 0;
    std::string StreetCoinsstart;
    std::vector<std::string> StreetCoins;
    std::vector<std::string> DesertCoins;
    std::vector<std::string> JungleCoins;
    std::vector<std::string> StreetBonusCoins;
    std::vector<std::string> DesertBonusCoins;
    std::vector<std::string> JungleBonusCoins;
    Strings prefstring;
    int coinindex = 0;
    int randomindex = 0;
    int coin_index = 0;

    void Start() override;

    kv::Routine spawntile(int which);
    kv::Routine DeleteTile();
    kv::Routine MoveTile();
    int getrandormindex();
    const std::string& randomObstacleSeltction(int index);
    // `second` names the template; it is read only when the routine starts.
    kv::Routine resetposition(kv::GameObject* first, std::string_view second);

    // Tiles laid since the scene started (for the run summary).
    int tilesLaid() const { return tilesLaid_; }

  private:
    const std::vector<std::string>& tilesOf(int environment) const;
    const std::vector<std::string>& packsOf(int kind) const;
    const std::vector<std::string>& bonusPacksOf(int kind) const;
    void checkConfiguration();
    void placePack(const std::string& packTemplate, const std::string& placementTemplate,
                   kv::GameObject& tile);

    int tilesLaid_ = 0;
    bool anyTiles_ = true;
    static const std::string kNoTemplate;
};
