// The Showcase layout. To show a new mesh, add a row to kEntries; placement, scale and materials follow.
#include "scenes/showcase_scene.h"
#include "scenes/showcase_layout.h"
#include "scenes/showcase_widgets.h"

#include <algorithm>
#include <string>

#include "content/catalogue.h"
#include "platform/core/engine.h"
#include "platform/particles/particle_effect.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"
#include "progress/tag_names.h"

namespace scenes {
namespace {

namespace prim = kv::primitives;

// A model of the content catalogue, all parts merged at rest.
kv::MeshData contentMesh(const char* name) {
    // A catalogue model comes in parts; merging them gives the single MeshData a table row must
    // supply. The name has to be one the catalogue can build.
    return content::buildModel(name).merged();
}

// A row's index is its grid cell, so inserting a row shifts the ones after it. Fields are
// positional: name, builder, shader, copies. That is why Coin row spells out the default Lit
// shader to reach its count of 24. The builders run when buildShowcase gets to their row.
const ShowcaseEntry kEntries[] = {
    {"Box",
     [] {
         return prim::box({2, 2, 2}, {0.85f, 0.35f, 0.3f, 1});
     }},
    {"Sphere",
     [] {
         return prim::sphere(1.2f, 16, {0.3f, 0.6f, 0.9f, 1});
     }},
    {"Slab",
     [] {
         return prim::box({2.8f, 0.6f, 1.6f}, {0.95f, 0.8f, 0.3f, 1});
     }},
    {"Pillar",
     [] {
         return prim::box({0.8f, 3.0f, 0.8f}, {0.5f, 0.8f, 0.45f, 1});
     }},
    {"Card",
     [] {
         return prim::quad(2.0f, 2.0f, {0.9f, 0.9f, 0.9f, 1});
     },
     kv::Shader::Unlit},
    {"Coin row",
     [] {
         return prim::sphere(0.25f, 8, {1.0f, 0.8f, 0.15f, 1});
     },
     kv::Shader::Lit, 24},
    {"jan", [] { return contentMesh("jan"); }},
    {"avni", [] { return contentMesh("avni"); }},
    {"hurdle", [] { return contentMesh("hurdle"); }},
    {"overhead_bar", [] { return contentMesh("overhead_bar"); }},
    {"barrier", [] { return contentMesh("barrier"); }},
    {"traffic_cone", [] { return contentMesh("traffic_cone"); }},
    {"rickshaw", [] { return contentMesh("rickshaw"); }},
    {"truck", [] { return contentMesh("truck"); }},
    {"car_hatchback_0", [] { return contentMesh("car_hatchback_0"); }},
    {"car_sedan_1", [] { return contentMesh("car_sedan_1"); }},
    {"car_taxi_2", [] { return contentMesh("car_taxi_2"); }},
    {"car_van_3", [] { return contentMesh("car_van_3"); }},
    {"car_hatchback_4", [] { return contentMesh("car_hatchback_4"); }},
    {"car_sedan_5", [] { return contentMesh("car_sedan_5"); }},
    {"car_hatchback_6", [] { return contentMesh("car_hatchback_6"); }},
    {"car_van_7", [] { return contentMesh("car_van_7"); }},
    {"coin_gold", [] { return contentMesh("coin_gold"); }},
    {"coin_red", [] { return contentMesh("coin_red"); }},
    {"magnet", [] { return contentMesh("magnet"); }},
    {"jetpack", [] { return contentMesh("jetpack"); }},
    {"shield", [] { return contentMesh("shield"); }},
    {"magnet_hand", [] { return contentMesh("magnet_hand"); }},
    {"jetpack_worn", [] { return contentMesh("jetpack_worn"); }},
    {"prop_house", [] { return contentMesh("prop_house"); }},
    {"prop_street_lamp", [] { return contentMesh("prop_street_lamp"); }},
    {"prop_bench", [] { return contentMesh("prop_bench"); }},
    {"prop_tree_round", [] { return contentMesh("prop_tree_round"); }},
    {"prop_tree_conifer", [] { return contentMesh("prop_tree_conifer"); }},
    {"prop_tree_palm", [] { return contentMesh("prop_tree_palm"); }},
    {"prop_tree_jungle", [] { return contentMesh("prop_tree_jungle"); }},
    {"prop_cactus", [] { return contentMesh("prop_cactus"); }},
    {"prop_rock", [] { return contentMesh("prop_rock"); }},
    {"prop_adobe_hut", [] { return contentMesh("prop_adobe_hut"); }},
    {"parking_spot", [] { return contentMesh("parking_spot"); }},
    {"parking_wall", [] { return contentMesh("parking_wall"); }},
    {"bollard", [] { return contentMesh("bollard"); }},
    {"planter", [] { return contentMesh("planter"); }},
    {"boom_barrier", [] { return contentMesh("boom_barrier"); }},
    {"jet_flame", [] { return contentMesh("jet_flame"); }, kv::Shader::Unlit},
    {"coin_flare", [] { return contentMesh("coin_flare"); }, kv::Shader::Unlit},
};

// Distance between cell centres. Single models are held to 3 units, so two of them keep at least 1
// unit apart along x and 2 along z; a larger kShowcaseCell needs larger spacing.
constexpr float kSpacingX = 4.0f;
constexpr float kSpacingZ = 5.0f;

// Puts one mesh on the floor at `at`, scaled down to the cell if it is larger.
void place(kv::Scene& scene, const std::string& name, const kv::MeshPtr& mesh,
           const kv::MaterialPtr& material, const glm::vec3& at) {
    const kv::Bounds b = mesh->bounds();
    const float largest = std::max({b.size().x, b.size().y, b.size().z});
    // One factor for the three axes keeps the proportions. A mesh 6 units tall gets 3 / 6 = 0.5,
    // and one 2 units across stays at 1. A mesh of size zero also takes the 1 branch, so nothing
    // divides by zero.
    const float scale = largest > kShowcaseCell ? kShowcaseCell / largest : 1.0f;
    kv::GameObject* o = scene.createObject(name);
    // Scaling works about the mesh's own origin, so the offset below is multiplied by the same
    // factor. A mesh spanning y from -3 to 3 at scale 0.5 is lifted by 1.5 to stand on the floor.
    o->transform().setLocalScale(glm::vec3(scale));
    // Centred over the cell and standing on the floor.
    o->transform().setPosition(at - glm::vec3(b.center.x, b.min().y, b.center.z) * scale);
    o->addComponent<kv::MeshRenderer>(mesh, material);
}

}  // namespace

// The span views the static table and owns nothing. The table's std::function members are
// constructed at start-up, so do not call this from another file's static initialiser.
std::span<const ShowcaseEntry> showcaseEntries() {
    return kEntries;
}

// The grid's box is worked out before any object is made, because the camera framing, the floor
// and the place of the sparks derive from it. A longer table therefore resizes the set without
// edits here.
void buildShowcase(kv::Scene& scene) {
    kv::RenderSettings::reset(scene.engine());
    const int count = static_cast<int>(std::size(kEntries));
    const ShowcaseGrid grid = ShowcaseGrid::forCount(count, kSpacingX, kSpacingZ);
    const kv::Bounds area = grid.bounds(kShowcaseCell);

    kv::GameObject* cam = scene.createObject("Main Camera");
    cam->setTag(tag_names::kMainCamera);
    kv::Camera* camera = cam->addComponent<kv::Camera>();
    camera->backgroundColor = {0.55f, 0.72f, 0.88f, 1.0f};
    // Framed as if the grid were a third wider, so the widget panel on the right covers no model.
    kv::Bounds framed = area;
    // Moves the max corner alone: a grid 36 wide gains 12.24 on that side. frameCamera aims at the
    // box's centre, which shifts by half of that, 6.12, and so leaves the models left of the
    // middle.
    framed.encapsulate(area.max() + glm::vec3(area.size().x * 0.34f, 0.0f, 0.0f));
    frameCamera(*camera, framed, 40.0f);

    kv::GameObject* sun = scene.createObject("Sun");
    sun->transform().setEulerAngles({50.0f, -30.0f, 0.0f});
    sun->addComponent<kv::Light>();

    kv::GameObject* floor = scene.createObject("Floor");
    // The box has height, so its own centre lies above the ground; y is forced to 0. One extra
    // spacing in each direction leaves a margin of 2 units in x and 2.5 in z at each edge.
    floor->transform().setPosition({area.center.x, 0.0f, area.center.z});
    floor->addComponent<kv::MeshRenderer>(
        kv::makeMesh(
            prim::plane(area.size().x + kSpacingX, area.size().z + kSpacingZ, 1, {0.62f, 0.6f, 0.56f, 1.0f}),
            "Floor"),
        kv::makeMaterial(glm::vec4(1.0f), kv::Shader::Lit, "Floor"));

    for (int i = 0; i < count; ++i) {
        const ShowcaseEntry& e = kEntries[i];
        const kv::MeshPtr mesh = kv::makeMesh(e.build(), e.name);
        const kv::MaterialPtr material = kv::makeMaterial(glm::vec4(1.0f), e.shader, e.name);
        // A flat mesh such as Card has a single face, which would vanish from behind with back
        // faces culled.
        if (e.shader == kv::Shader::Unlit || e.shader == kv::Shader::WorldUnlit)
            material->setDoubleSided(true);
        const glm::vec3 cell = grid.cell(i);
        if (e.copies <= 1) {
            place(scene, e.name, mesh, material, cell);
            continue;
        }
        // Copies stand in a small grid inside the cell, sharing mesh and material.
        constexpr int kPerRow = 6;
        constexpr float kStep = 0.6f;
        for (int c = 0; c < e.copies; ++c) {
            // The remainder picks the column, centred by taking away 2.5, and the quotient picks
            // the row, growing along +z from the cell's centre. Copy 7 is column 1, row 1: x = 0.6
            // * (1 - 2.5) = -0.9, z = 0.6.
            const glm::vec3 offset(kStep * (static_cast<float>(c % kPerRow) - (kPerRow - 1) * 0.5f), 0.0f,
                                   kStep * static_cast<float>(c / kPerRow));
            place(scene, std::string(e.name) + " " + std::to_string(c), mesh, material, cell + offset);
        }
    }

    // A fountain of sparks in front of the grid shows the particle billboards.
    kv::GameObject* sparks = scene.createObject("Sparks");
    sparks->transform().setPosition({area.min().x - kSpacingX * 0.25f, 0.2f, area.min().z});
    auto* fx = sparks->addComponent<kv::ParticleEffect>();
    // Room for the sparks alive at once: 40 a second for 1.5 seconds is 60. Raise it along with
    // rate or lifetime.
    fx->capacity = 128;
    fx->playOnAwake = true;
    fx->looping = true;
    fx->rate = 40.0f;
    fx->lifetime = 1.5f;
    fx->speed = 4.0f;
    fx->spreadDegrees = 20.0f;
    fx->gravity = 5.0f;
    fx->startColor = {1.0f, 0.85f, 0.3f, 1.0f};
    fx->endColor = {1.0f, 0.3f, 0.1f, 0.0f};
    fx->startSize = 0.35f;
    fx->endSize = 0.1f;
    addShowcaseWidgets(scene);
}

}  // namespace scenes
