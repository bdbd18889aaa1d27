/*
 * Maps model names to the functions that build them, with a category and a surface kind for each.
 * The table holds builders, not models, so listing the catalogue generates no geometry; that
 * happens when an entry's build is called. Lookups by name go through findEntry, and buildModel
 * adds the call and puts the entry's name on the result. The street props are made here, by
 * wrapping a part builder into a one-part model.
 */
#include "content/catalogue.h"

#include "content/characters.h"
#include "content/mesh_builder.h"
#include "content/palette.h"
#include "content/parking_models.h"
#include "content/pickup_models.h"
#include "content/street_parts.h"
#include "content/street_tiles.h"
#include "content/traffic_models.h"

namespace content {
namespace {

// Hands build a new MeshBuilder and a generator started from the given seed, then takes the mesh
// out. Each call has its own generator, so a prop's random draws depend on its seed and not on
// what was built before it. The lamp and the bench ignore the generator, so their seed of 1 has no
// effect.
template <typename F>
Model prop(const char* name, uint64_t seed, F&& build) {
    MeshBuilder b;
    Rng rng(seed);
    build(b, rng);
    return singlePart(name, b.take());
}

// Plan fields not set here keep whatever HousePlan gives them, so a change there can alter this
// prop too.
Model houseProp() {
    return prop("prop_house", 3, [](MeshBuilder& b, Rng& rng) {
        parts::HousePlan h;
        h.width = 9.0f;
        h.depth = 8.0f;
        h.floors = 3;
        h.colour = pal::houseColors[0];
        h.shop = true;
        h.balcony = true;
        h.tank = true;
        parts::house(b, rng, h);
    });
}

// findEntry stops at the first match, so a repeated name would hide the later row. Builders that
// need arguments are wrapped in lambdas that fix them in the row: tile_desert_2 calls
// buildTile(Environment::Desert, 2), and the number ending a car's name is the second argument of
// buildCar. The vector is filled during static initialisation, so code running before main in
// another source file must not count on it.
const std::vector<CatalogueEntry> kEntries = {
    {"jan", Category::Character, Surface::Lit, buildJan},
    {"avni", Category::Character, Surface::Lit, buildAvni},

    {"tile_start", Category::Street, Surface::Lit, buildStartTile},
    {"tile_houses_0", Category::Street, Surface::Lit, [] { return buildTile(Environment::Houses, 0); }},
    {"tile_houses_1", Category::Street, Surface::Lit, [] { return buildTile(Environment::Houses, 1); }},
    {"tile_houses_2", Category::Street, Surface::Lit, [] { return buildTile(Environment::Houses, 2); }},
    {"tile_desert_0", Category::Street, Surface::Lit, [] { return buildTile(Environment::Desert, 0); }},
    {"tile_desert_1", Category::Street, Surface::Lit, [] { return buildTile(Environment::Desert, 1); }},
    {"tile_desert_2", Category::Street, Surface::Lit, [] { return buildTile(Environment::Desert, 2); }},
    {"tile_jungle_0", Category::Street, Surface::Lit, [] { return buildTile(Environment::Jungle, 0); }},
    {"tile_jungle_1", Category::Street, Surface::Lit, [] { return buildTile(Environment::Jungle, 1); }},
    {"tile_jungle_2", Category::Street, Surface::Lit, [] { return buildTile(Environment::Jungle, 2); }},
    {"prop_house", Category::Street, Surface::Lit, houseProp},
    {"prop_street_lamp", Category::Street, Surface::Lit,
     [] { return prop("prop_street_lamp", 1, [](MeshBuilder& b, Rng&) { parts::streetLamp(b); }); }},
    {"prop_bench", Category::Street, Surface::Lit,
     [] { return prop("prop_bench", 1, [](MeshBuilder& b, Rng&) { parts::bench(b); }); }},
    {"prop_tree_round", Category::Street, Surface::Lit,
     [] { return prop("prop_tree_round", 5, [](MeshBuilder& b, Rng& r) { parts::roundTree(b, r, 4.5f); }); }},
    {"prop_tree_conifer", Category::Street, Surface::Lit,
     [] {
         return prop("prop_tree_conifer", 6, [](MeshBuilder& b, Rng& r) { parts::coniferTree(b, r, 7.0f); });
     }},
    {"prop_tree_palm", Category::Street, Surface::Lit,
     [] { return prop("prop_tree_palm", 7, [](MeshBuilder& b, Rng& r) { parts::palmTree(b, r, 5.5f); }); }},
    {"prop_tree_jungle", Category::Street, Surface::Lit,
     [] {
         return prop("prop_tree_jungle", 8, [](MeshBuilder& b, Rng& r) { parts::jungleTree(b, r, 9.0f); });
     }},
    {"prop_cactus", Category::Street, Surface::Lit,
     [] { return prop("prop_cactus", 9, [](MeshBuilder& b, Rng& r) { parts::cactus(b, r, 2.8f); }); }},
    {"prop_rock", Category::Street, Surface::Lit,
     [] {
         return prop("prop_rock", 10, [](MeshBuilder& b, Rng& r) { parts::rock(b, r, 1.2f, pal::rockRed); });
     }},
    {"prop_adobe_hut", Category::Street, Surface::Lit,
     [] { return prop("prop_adobe_hut", 11, [](MeshBuilder& b, Rng& r) { parts::adobeHut(b, r); }); }},

    {"hurdle", Category::Obstacle, Surface::Lit, buildHurdle},
    {"overhead_bar", Category::Obstacle, Surface::Lit, buildOverheadBar},
    {"barrier", Category::Obstacle, Surface::Lit, buildBarrier},
    {"traffic_cone", Category::Obstacle, Surface::Lit, buildTrafficCone},

    {"rickshaw", Category::Vehicle, Surface::Lit, buildRickshaw},
    {"truck", Category::Vehicle, Surface::Lit, buildTruck},
    {"car_hatchback_0", Category::Vehicle, Surface::Lit, [] { return buildCar(CarStyle::Hatchback, 0); }},
    {"car_sedan_1", Category::Vehicle, Surface::Lit, [] { return buildCar(CarStyle::Sedan, 1); }},
    {"car_taxi_2", Category::Vehicle, Surface::Lit, [] { return buildCar(CarStyle::Taxi, 2); }},
    {"car_van_3", Category::Vehicle, Surface::Lit, [] { return buildCar(CarStyle::Van, 3); }},
    {"car_hatchback_4", Category::Vehicle, Surface::Lit, [] { return buildCar(CarStyle::Hatchback, 4); }},
    {"car_sedan_5", Category::Vehicle, Surface::Lit, [] { return buildCar(CarStyle::Sedan, 5); }},
    {"car_hatchback_6", Category::Vehicle, Surface::Lit, [] { return buildCar(CarStyle::Hatchback, 6); }},
    {"car_van_7", Category::Vehicle, Surface::Lit, [] { return buildCar(CarStyle::Van, 7); }},

    {"coin_gold", Category::Pickup, Surface::Lit, buildGoldCoin},
    {"coin_red", Category::Pickup, Surface::Lit, buildRedCoin},
    {"magnet", Category::Pickup, Surface::Lit, buildMagnet},
    {"jetpack", Category::Pickup, Surface::Lit, buildJetpack},
    {"shield", Category::Pickup, Surface::Lit, buildShield},

    {"shield_bubble", Category::Effect, Surface::Transparent, buildShieldBubble},
    {"magnet_hand", Category::Effect, Surface::Lit, buildMagnetHand},
    {"jetpack_worn", Category::Effect, Surface::Lit, buildJetpackWorn},
    {"jet_flame", Category::Effect, Surface::Unlit, buildJetFlame},
    {"coin_flare", Category::Effect, Surface::Unlit, buildCoinFlare},

    {"parking_lot", Category::Parking, Surface::Lit, buildParkingLot},
    {"parking_ground", Category::Parking, Surface::Lit, [] { return buildParkingGround(20.0f, 26.0f); }},
    {"parking_spot", Category::Parking, Surface::Lit, [] { return buildParkingSpot(); }},
    {"parking_road", Category::Parking, Surface::Lit, [] { return buildParkingRoad(12.0f); }},
    {"parking_wall", Category::Parking, Surface::Lit, [] { return buildParkingWall(10.0f); }},
    {"bollard", Category::Parking, Surface::Lit, buildBollard},
    {"planter", Category::Parking, Surface::Lit, buildPlanter},
    {"boom_barrier", Category::Parking, Surface::Lit, buildBoomBarrier},
};

}  // namespace

// The views point at string literals, so they stay valid for the whole run. A new category needs
// its own case here, or it comes out as "unknown".
std::string_view categoryName(Category category) {
    switch (category) {
        case Category::Character:
            return "character";
        case Category::Street:
            return "street";
        case Category::Obstacle:
            return "obstacle";
        case Category::Vehicle:
            return "vehicle";
        case Category::Pickup:
            return "pickup";
        case Category::Effect:
            return "effect";
        case Category::Parking:
            return "parking";
    }
    return "unknown";
}

const std::vector<CatalogueEntry>& catalogue() {
    return kEntries;
}

// Scans the table in order for an exact, case-sensitive match and returns null when there is none.
// The pointer leads into the constant table, which never grows, so callers may keep it.
const CatalogueEntry* findEntry(std::string_view name) {
    for (const CatalogueEntry& e : kEntries)
        if (e.name == name) return &e;
    return nullptr;
}

// Runs the builder on every call and caches nothing, so a caller that needs the model often should
// keep it. An unknown name gives a default Model rather than an error; findEntry tells that case
// apart.
Model buildModel(std::string_view name) {
    const CatalogueEntry* e = findEntry(name);
    if (!e) return {};
    Model m = e->build();
    // Replaces whatever name the builder set, so car_taxi_2 carries its catalogue name although
    // buildCar is given only a style and a number.
    m.name = std::string(name);
    return m;
}

}  // namespace content
