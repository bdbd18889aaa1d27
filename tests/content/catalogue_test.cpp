// Every model of the catalogue is a sound mesh of the size the game is laid out for.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "content/catalogue.h"
#include "content/street_tiles.h"
#include "content/support/mesh_checks.h"
#include "content/traffic_models.h"

namespace {

using content::Model;

// One row per model: the size its box must have (at least, at most) and whether it stands on
// y = 0 centred over x = 0 (where the track, the lot and the shop place it).
struct Expected {
    // The catalogue name, which the size test uses to find the row.
    const char* name;
    // Width, height and depth along x, y and z, with both limits included: "jan" may be 1.78 to
    // 1.86 high.
    glm::vec3 minSize, maxSize;
    // False only leaves out the position check; it does not demand that the model stands off
    // centre.
    bool standsCentred;
};

// The order of the rows is free. The obstacle rows take heights from the content constants, so
// changing a constant moves the limit built on it, while limits written as plain numbers stay:
// raising kBarrierHeight lifts the barrier's least height but not its greatest, 2.1.
const Expected kExpected[] = {
    {"jan", {0.5f, 1.78f, 0.25f}, {0.8f, 1.86f, 0.5f}, true},
    {"avni", {0.45f, 1.68f, 0.3f}, {0.75f, 1.78f, 0.6f}, true},
    {"tile_start", {95.9f, 6.0f, 95.99f}, {96.1f, 20.0f, 96.01f}, false},
    {"tile_houses_0", {95.9f, 5.0f, 95.99f}, {96.1f, 20.0f, 96.01f}, false},
    {"tile_houses_1", {95.9f, 5.0f, 95.99f}, {96.1f, 20.0f, 96.01f}, false},
    {"tile_houses_2", {95.9f, 5.0f, 95.99f}, {96.1f, 20.0f, 96.01f}, false},
    {"tile_desert_0", {95.9f, 5.0f, 95.99f}, {96.1f, 25.0f, 96.01f}, false},
    {"tile_desert_1", {95.9f, 5.0f, 95.99f}, {96.1f, 25.0f, 96.01f}, false},
    {"tile_desert_2", {95.9f, 5.0f, 95.99f}, {96.1f, 25.0f, 96.01f}, false},
    {"tile_jungle_0", {95.9f, 8.0f, 95.99f}, {96.1f, 25.0f, 96.01f}, false},
    {"tile_jungle_1", {95.9f, 8.0f, 95.99f}, {96.1f, 25.0f, 96.01f}, false},
    {"tile_jungle_2", {95.9f, 8.0f, 95.99f}, {96.1f, 25.0f, 96.01f}, false},
    {"prop_house", {8.0f, 6.0f, 7.0f}, {10.0f, 12.0f, 10.5f}, false},
    {"prop_street_lamp", {1.5f, 5.5f, 0.3f}, {2.5f, 6.5f, 0.6f}, false},
    {"prop_bench", {1.5f, 0.8f, 0.4f}, {2.0f, 1.2f, 0.8f}, true},
    {"prop_tree_round", {1.5f, 3.5f, 1.5f}, {3.5f, 5.5f, 3.5f}, false},
    {"prop_tree_conifer", {2.0f, 6.0f, 2.0f}, {5.0f, 8.0f, 5.0f}, true},
    {"prop_tree_palm", {2.0f, 4.5f, 2.0f}, {6.0f, 7.0f, 6.0f}, false},
    {"prop_tree_jungle", {3.0f, 7.0f, 3.0f}, {8.0f, 11.0f, 8.0f}, false},
    {"prop_cactus", {0.4f, 2.4f, 0.3f}, {2.0f, 3.3f, 1.0f}, false},
    {"prop_rock", {1.2f, 0.8f, 1.2f}, {3.5f, 2.2f, 3.5f}, false},
    {"prop_adobe_hut", {3.5f, 2.5f, 3.5f}, {6.5f, 4.0f, 5.5f}, false},
    {"hurdle", {2.0f, content::kHurdleHeight, 0.3f}, {2.4f, content::kHurdleHeight + 0.2f, 1.0f}, true},
    {"overhead_bar", {2.2f, content::kOverheadClearance + 0.4f, 0.15f}, {2.5f, 2.2f, 0.6f}, true},
    {"barrier", {2.0f, content::kBarrierHeight - 0.05f, 0.4f}, {2.5f, 2.1f, 1.0f}, true},
    {"traffic_cone", {0.4f, 0.5f, 0.4f}, {0.8f, 0.9f, 0.8f}, true},
    {"rickshaw", {1.3f, 1.7f, 2.4f}, {1.6f, 2.0f, 3.0f}, true},
    {"truck", {2.2f, 3.0f, 6.5f}, {2.8f, 3.6f, 7.5f}, true},
    {"car_hatchback_0", {1.7f, 1.3f, 3.6f}, {2.0f, 1.9f, 4.0f}, true},
    {"car_sedan_1", {1.7f, 1.3f, 4.2f}, {2.0f, 1.9f, 4.7f}, true},
    {"car_taxi_2", {1.7f, 1.3f, 3.6f}, {2.0f, 1.9f, 4.0f}, true},
    {"car_van_3", {1.7f, 1.6f, 4.1f}, {2.0f, 2.0f, 4.6f}, true},
    {"car_hatchback_4", {1.7f, 1.3f, 3.6f}, {2.0f, 1.9f, 4.0f}, true},
    {"car_sedan_5", {1.7f, 1.3f, 4.2f}, {2.0f, 1.9f, 4.7f}, true},
    {"car_hatchback_6", {1.7f, 1.3f, 3.6f}, {2.0f, 1.9f, 4.0f}, true},
    {"car_van_7", {1.7f, 1.6f, 4.1f}, {2.0f, 2.0f, 4.6f}, true},
    {"coin_gold", {0.85f, 0.85f, 0.08f}, {1.0f, 1.0f, 0.2f}, false},
    {"coin_red", {0.6f, 0.5f, 0.6f}, {0.8f, 0.7f, 0.8f}, false},
    {"magnet", {0.6f, 0.75f, 0.15f}, {0.9f, 1.0f, 0.3f}, false},
    {"jetpack", {0.45f, 0.6f, 0.25f}, {0.7f, 0.85f, 0.45f}, false},
    {"shield", {0.6f, 0.75f, 0.12f}, {0.9f, 1.0f, 0.25f}, false},
    {"shield_bubble", {1.5f, 2.0f, 1.5f}, {1.9f, 2.4f, 1.9f}, false},
    {"magnet_hand", {0.3f, 0.4f, 0.08f}, {0.5f, 0.6f, 0.2f}, false},
    {"jetpack_worn", {0.35f, 0.5f, 0.3f}, {0.6f, 0.75f, 0.6f}, false},
    {"jet_flame", {0.1f, 0.4f, 0.1f}, {0.25f, 0.7f, 0.25f}, false},
    {"coin_flare", {1.0f, 1.0f, 0.01f}, {1.3f, 1.3f, 0.08f}, false},
    {"parking_lot", {45.0f, 3.0f, 50.0f}, {60.0f, 8.0f, 65.0f}, false},
    {"parking_ground", {45.0f, 0.3f, 50.0f}, {60.0f, 0.4f, 65.0f}, false},
    {"parking_spot", {2.6f, 0.1f, 5.0f}, {3.0f, 0.2f, 5.4f}, false},
    {"parking_road", {5.8f, 0.3f, 11.9f}, {6.2f, 0.4f, 12.1f}, false},
    {"parking_wall", {9.9f, 0.7f, 0.3f}, {10.1f, 1.0f, 0.5f}, true},
    {"bollard", {0.25f, 0.9f, 0.25f}, {0.4f, 1.1f, 0.4f}, true},
    {"planter", {1.5f, 0.9f, 1.5f}, {1.9f, 2.0f, 1.9f}, true},
    {"boom_barrier", {4.0f, 1.1f, 0.5f}, {4.8f, 1.4f, 0.7f}, false},
};

// Models are built once for the whole file: some are large.
const std::map<std::string, Model>& built() {
    // Filled on the first call and kept until the process ends, so references into it stay valid
    // across tests. No test may change a model here, since the others read the same one.
    static const std::map<std::string, Model> models = [] {
        std::map<std::string, Model> m;
        // emplace keeps the first model when two entries share a name; the test of unique names
        // reports such a pair.
        for (const content::CatalogueEntry& e : content::catalogue())
            m.emplace(std::string(e.name), e.build());
        return m;
    }();
    return models;
}

class EveryModel : public ::testing::TestWithParam<std::string> {
  protected:
    // at() throws for an unknown name, but the parameters come from the same catalogue that fills
    // the map.
    const Model& model() const { return built().at(GetParam()); }
};

TEST_P(EveryModel, IsAWellFormedMeshInEveryPart) {
    // Without parts the loop below would check nothing and the test would pass.
    ASSERT_FALSE(model().parts.empty());
    for (const content::ModelPart& part : model().parts) {
        // Puts the part's name into the message of a failure inside the loop.
        SCOPED_TRACE(part.name);
        EXPECT_FALSE(part.mesh.empty());
        EXPECT_STREQ(part.mesh.validate(), "");
        EXPECT_EQ(content_test::meshProblems(part.mesh), "");
    }
}

TEST_P(EveryModel, HasNoOverlappingFacesOfDifferentColourInOnePlane) {
    // The parts are merged first so that a face of one part is also compared with the faces of
    // another.
    const kv::MeshData merged = model().merged();
    const auto overlaps = content_test::coplanarOverlaps(merged);
    // One failure for each overlap, so a single run lists them all.
    for (const std::string& o : overlaps) ADD_FAILURE() << o;
}

TEST_P(EveryModel, HasTheSizeItIsLaidOutFor) {
    const Expected* row = nullptr;
    for (const Expected& e : kExpected)
        if (GetParam() == e.name) row = &e;
    // Every catalogue model needs a row, and the assertion stops the test before the null row is
    // read.
    ASSERT_NE(row, nullptr) << "no expected size for " << GetParam() << ": add a row to kExpected";
    const kv::Bounds b = model().bounds();
    const glm::vec3 size = b.size();
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_GE(size[axis], row->minSize[axis]) << "axis " << axis;
        EXPECT_LE(size[axis], row->maxSize[axis]) << "axis " << axis;
    }
    // Only the lowest point and the centre across are checked, not the position along z. A lowest
    // point at 0.02 passes, and one at 0.05 or -0.05 fails.
    if (row->standsCentred) {
        EXPECT_NEAR(b.min().y, 0.0f, 0.03f) << "stands on the ground";
        EXPECT_NEAR(b.center.x, 0.0f, 0.05f) << "centred across";
    }
}

TEST_P(EveryModel, IsTheSameOnEveryBuild) {
    // Built straight from the entry and not taken from built(), which would compare the stored
    // model with itself.
    const Model again = content::findEntry(GetParam())->build();
    // The counts are asserted before the loops because both models are indexed with the limits of
    // the new one.
    ASSERT_EQ(again.parts.size(), model().parts.size());
    for (size_t i = 0; i < again.parts.size(); ++i) {
        const kv::MeshData &a = again.parts[i].mesh, &b = model().parts[i].mesh;
        ASSERT_EQ(a.vertices.size(), b.vertices.size());
        // Indices and positions must match exactly, without a tolerance, so a build that draws on
        // changing random numbers or on an unstable order fails here. Other vertex data is not
        // compared.
        ASSERT_EQ(a.indices, b.indices);
        for (size_t v = 0; v < a.vertices.size(); ++v)
            ASSERT_EQ(a.vertices[v].position, b.vertices[v].position);
    }
}

// Collects names without building a model: googletest calls this while it registers the tests,
// even when a filter then leaves them out.
std::vector<std::string> allNames() {
    std::vector<std::string> names;
    for (const content::CatalogueEntry& e : content::catalogue()) names.emplace_back(e.name);
    return names;
}

// The model name becomes the end of the test name, as in
// Catalogue/EveryModel.HasTheSizeItIsLaidOutFor/jan. Googletest accepts only letters, digits and
// underscores there and wants no name twice, so catalogue names have to keep to that.
INSTANTIATE_TEST_SUITE_P(Catalogue, EveryModel, ::testing::ValuesIn(allNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(Catalogue, NamesAreUniqueAndEveryCategoryIsFilled) {
    std::set<std::string_view> names;
    // Gathers the categories that entries really use, so one without any model is missing from the
    // count.
    std::set<content::Category> categories;
    for (const content::CatalogueEntry& e : content::catalogue()) {
        EXPECT_TRUE(names.insert(e.name).second) << "duplicate " << e.name;
        categories.insert(e.category);
        EXPECT_NE(content::categoryName(e.category), "unknown");
    }
    // A category added to the catalogue changes this number.
    EXPECT_EQ(categories.size(), 7u);
}

TEST(Catalogue, LooksUpByNameAndAnUnknownNameGivesAnEmptyModel) {
    // Asserted, since the next line reads through the pointer.
    ASSERT_NE(content::findEntry("rickshaw"), nullptr);
    EXPECT_EQ(content::findEntry("rickshaw")->category, content::Category::Vehicle);
    EXPECT_EQ(content::buildModel("truck").name, "truck");
    EXPECT_EQ(content::findEntry("no such model"), nullptr);
    EXPECT_TRUE(content::buildModel("no such model").parts.empty());
    EXPECT_EQ(content::findEntry("shield_bubble")->surface, content::Surface::Transparent);
}

TEST(Catalogue, WornJetpackNamesWhereItsFlamesHang) {
    // A reference into the stored models, so the socket pointers taken from it below stay valid.
    const Model& pack = built().at("jetpack_worn");
    const kv::Bounds b = pack.bounds();
    for (const char* name : {"nozzleL", "nozzleR"}) {
        const content::Socket* s = pack.socket(name);
        ASSERT_NE(s, nullptr) << name;
        // Measured against the pack's own box, so the check still holds when the pack is resized.
        EXPECT_NEAR(s->position.y, b.min().y, 0.01f) << "at the bottom of the pack";
    }
    // The left nozzle lies on the negative x side and the right one on the positive, so swapped
    // names fail.
    EXPECT_LT(pack.socket("nozzleL")->position.x, 0.0f);
    EXPECT_GT(pack.socket("nozzleR")->position.x, 0.0f);
    // With its top at y = 0, a flame placed at a nozzle starts at the bottom of the pack and
    // reaches down: one 0.5 high ends 0.5 below the nozzle.
    EXPECT_NEAR(built().at("jet_flame").bounds().max().y, 0.0f, 1e-3f)
        << "a flame hangs down from its origin";
}

TEST(Catalogue, GoldAndRedCoinsDifferInShapeNotOnlyColour) {
    const kv::Bounds gold = built().at("coin_gold").bounds(), red = built().at("coin_red").bounds();
    // The golden coin is a flat disc facing along the street; the red one is a gem as deep as wide.
    EXPECT_LT(gold.size().z, gold.size().x * 0.25f);
    // For a gem 0.7 wide the depth must be more than 0.56; for a disc 0.9 wide it must stay under
    // 0.225.
    EXPECT_GT(red.size().z, red.size().x * 0.8f);
    // The boxes alone could differ by stretching one mesh; different triangle counts show that the
    // two are modelled separately.
    EXPECT_NE(built().at("coin_gold").triangleCount(), built().at("coin_red").triangleCount());
}

}  // namespace
