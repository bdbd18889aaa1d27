// The run scene's objects and their field values; templates for every tile and pack.
#include "scenes/game/game_scene.h"
#include "scenes/ads/ad_scene_data.h"

#include "scenes/game/run_links.h"

#include "content/character_pose.h"
#include "content/pickup_models.h"
#include "content/sounds/game_sounds.h"
#include "goals/GoalToast.h"
#include "goals/daily.h"
#include "look/CurvedControls.h"
#include "menus/rewarded_offer_panels.h"
#include "pickups/BonusManager.h"
#include "pickups/CoinCollider.h"
#include "pickups/MagnetCollider1.h"
#include "pickups/PlayerCollider.h"
#include "pickups/Rotatecoin.h"
#include "pickups/ShieldScaling.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "progress/Strings.h"
#include "progress/chosen_character.h"
#include "progress/tag_names.h"
#include "runflow/Gamesounds.h"
#include "runflow/RunGoals.h"
#include "runflow/RunTutorial.h"
#include "runflow/SoundManagerScript.h"
#include "runflow/run_hud.h"
#include "runflow/uiManager.h"
#include "runner/CameraMotor.h"
#include "runner/PlayerMovement.h"
#include "runner/RickshawMovement.h"
#include "runner/RickshawSound.h"
#include "runner/RunnerAnimation.h"
#include "runner/RunnerBodyVolume.h"
#include "runner/ScoreScript.h"
#include "runner/TileManager2.h"
#include "runner/TruckMovement.h"
#include "runner/towardCamera.h"
#include "scenes/game/CharacterRig.h"
#include "scenes/game/HitCounter.h"
#include "scenes/game/PoolPrewarm.h"
#include "scenes/game/game_art.h"
#include "scenes/game/track_layout.h"
#include "scenes/game/tutorial_look.h"
#include "widgets/count_pop.h"
#include "widgets/looks.h"

namespace game {
namespace {

namespace sound = content::sound;
kv::AudioClipRef clip(std::string_view name) {
    return content::gameSound(name);
}

// The order matters: buildGameScene walks this array by index next to its lists of TileManager2
// arrays, so entry 0 must stay Houses, 1 Desert and 2 Jungle, and kEnvironmentCount may not exceed
// the entries here.
constexpr Environment kEnvironments[] = {Environment::Houses, Environment::Desert, Environment::Jungle};

// The chase camera's place behind a runner standing on the street.
constexpr glm::vec3 kCameraStart{0.0f, 4.6f, -7.0f};
// The jetpack climbs only as high as the chase camera can follow: above that the camera stops at its
// ceiling and the runner rose up the screen behind the pause button. At this height (5.4, well over
// the trucks' roofs at 3.4) it keeps the place on screen it has when running.
constexpr float kFlightCeiling = CameraMotor::kMaxHeight - kCameraStart.y;

void addArt(kv::GameObject& object, const Art& art) {
    object.addComponent<kv::MeshRenderer>(art.mesh, art.material);
}

// A tile's origin is the middle of its near edge at road height, and everything laid on it counts
// z forward from there. The ground is a child of its own so that it can carry the ground layer and
// a collider without changing the root's layer.
void buildTile(kv::GameObject& root, const Art& art) {
    // Its ground and the pack laid on it, so a first pack on a reused tile grows nothing.
    root.transform().reserveChildren(2);
    addArt(root, art);
    kv::GameObject* ground = root.scene().createObject("Ground", &root);
    ground->setLayer(kGroundLayer);
    auto* box = ground->addComponent<kv::BoxCollider>();
    box->size = {9.0f, 1.0f, kTileLength};
    // A box one unit thick centred at -0.5 reaches from y -1 to y 0, so its top is exactly the
    // road surface. The half length moves it forward to cover z 0 to kTileLength instead of
    // straddling the tile's origin.
    box->center = {0.0f, -0.5f, kTileLength * 0.5f};
}

// The volume is a trigger: it reports contact and never blocks. pieceVolume gives the height of
// the underside, while a box is placed by its centre, hence the added half height. A piece with
// bottom 1.0 and height 0.8 gets its centre at 1.4 and spans 1.0 to 1.8.
void addVolume(kv::GameObject& object, Piece piece) {
    const PieceVolume v = pieceVolume(piece);
    auto* box = object.addComponent<kv::BoxCollider>();
    box->isTrigger = true;
    box->size = {v.width, v.height, v.depth};
    box->center = {0.0f, v.bottom + v.height * 0.5f, 0.0f};
}

// Lays p.count coins in one lane, running forward from p.z; a count of zero lays none. The art is
// looked up once before the loop, so all coins of the row share one mesh and material.
void addCoins(kv::GameObject& pack, const Placement& p, Environment e) {
    const bool red = p.piece == Piece::RedCoins;
    const Art art = pieceArt(pack.engine(), p.piece, e);
    for (int i = 0; i < p.count; ++i) {
        kv::GameObject* coin = pack.scene().createObject(red ? "Red coin" : "Coin", &pack);
        coin->setTag(red ? tag_names::kCoin2 : tag_names::kCoin);
        float y = 1.0f;
        // An arc lifts each coin by half a sine wave. With five coins, i = 0 and i = 4 stay at
        // height 1, and i = 2 gets sin(pi / 2) = 1 and sits kJumpRise higher. The count check
        // keeps a lone coin from dividing by zero.
        if (p.piece == Piece::CoinArc && p.count > 1)
            y += content::kJumpRise *
                 std::sin(3.14159265f * static_cast<float>(i) / static_cast<float>(p.count - 1));
        // Coins stand 2.5 units apart: four of them from p.z = 10 land at 10, 12.5, 15 and 17.5. A
        // row therefore takes up 2.5 * (count - 1) units past p.z, which a layout has to leave
        // free.
        coin->transform().setLocalPosition({p.lane * kLaneWidth, y, p.z + 2.5f * static_cast<float>(i)});
        auto* sphere = coin->addComponent<kv::SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 0.5f;
        coin->addComponent<CoinCollider>();
        // The spin is on a child, so the trigger itself never moves and physics never re-places it.
        kv::GameObject* look = pack.scene().createObject("Art", coin);
        addArt(*look, art);
        look->addComponent<Rotatecoin>();
    }
}

// Rickshaws and trucks share the body, volume and audio source built here and differ in name, art,
// box size and drive component. The audio source is added before the drive and voice components
// that play through it.
void addVehicle(kv::GameObject& pack, const Placement& p, Environment e) {
    const bool rickshaw = p.piece == Piece::Rickshaw;
    kv::GameObject* car = pack.scene().createObject(rickshaw ? "Rickshaw" : "Truck", &pack);
    // Trucks carry the rickshaw tag too, so code that looks only at the tag treats both as the
    // same kind of vehicle.
    car->setTag(tag_names::kRikshaw);
    car->setLayer(kVehicleLayer);
    car->transform().setLocalPosition({p.lane * kLaneWidth, 0.0f, p.z});
    const Art art = pieceArt(pack.engine(), p.piece, e);
    // The drive reads the vehicle's box every frame to know whether it is in view. A headless run's
    // box is worked out on its first ask, which builds the whole model: ask while the pack is built,
    // not on the vehicle's first look at the street minutes into the run.
    (void)art.mesh->bounds();
    addArt(*car, art);
    auto* source = car->addComponent<kv::AudioSource>();
    source->playOnAwake = false;
    auto* body = car->addComponent<kv::Rigidbody>();
    // Kinematic and without gravity, the body takes no forces and goes only where code puts it.
    // The vehicle layer ignores the ground layer, so the street would not hold up a falling
    // vehicle.
    body->setIsKinematic(true);
    body->setUseGravity(false);
    addVolume(*car, p.piece);
    if (rickshaw) {
        auto* drive = car->addComponent<RickshawMovement>();
        drive->Horn = clip(sound::RickshawHorn);
        drive->RickshawPlay = clip(sound::RickshawEngine);
        // The rickshaw's sound-only handlers, on the same source, for whatever the scene binds to
        // them; the drive sounds its engine and horn on its own.
        auto* voice = car->addComponent<RickshawSound>();
        voice->Horn = drive->Horn;
        voice->RickshawPlay = drive->RickshawPlay;
    } else {
        car->addComponent<TruckMovement>()->TruckMovementSound = clip(sound::TruckEngine);
    }
}

// The tag doubles as the object's name. The choice ends in the shield tag for whatever is neither
// magnet nor jetpack, so a new kind of pickup needs its own branch here as well as a case in
// buildPack.
void addPickup(kv::GameObject& pack, const Placement& p, Environment e) {
    const char* tag = p.piece == Piece::Magnet    ? tag_names::kMagnet
                      : p.piece == Piece::Jetpack ? tag_names::kJetpack
                                                  : tag_names::kShield;
    kv::GameObject* pickup = pack.scene().createObject(tag, &pack);
    pickup->setTag(tag);
    pickup->transform().setLocalPosition({p.lane * kLaneWidth, 0.0f, p.z});
    addVolume(*pickup, p.piece);
    // Only this child spins and is raised one unit; the parent with the trigger stays still on the
    // road, for the same reason as with the coins.
    kv::GameObject* look = pack.scene().createObject("Art", pickup);
    look->transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    addArt(*look, pieceArt(pack.engine(), p.piece, e));
    look->addComponent<Rotatecoin>();
}

// Turns a layout into children of the root, placed relative to it, so the pack goes wherever the
// root is put. The environment changes only the art: positions, tags and contact volumes are the
// same in all three.
void buildPack(kv::GameObject& root, const PackLayout& layout, Environment e) {
    root.setTag(tag_names::kObstaclePack);
    for (const Placement& p : layout.items) {
        switch (p.piece) {
            case Piece::Coins:
            case Piece::RedCoins:
            case Piece::CoinArc:
                addCoins(root, p, e);
                break;
            case Piece::Rickshaw:
            case Piece::Truck:
                addVehicle(root, p, e);
                break;
            case Piece::Magnet:
            case Piece::Jetpack:
            case Piece::Shield:
                addPickup(root, p, e);
                break;
            // Each piece without a case above becomes a still obstacle. A new Piece value that
            // should move or be collected must get its own case, or it will be built as something
            // to run into.
            default: {
                kv::GameObject* piece = root.scene().createObject("Obstacle", &root);
                piece->setTag(tag_names::kObstacle);
                piece->transform().setLocalPosition({p.lane * kLaneWidth, 0.0f, p.z});
                addArt(*piece, pieceArt(root.engine(), p.piece, e));
                addVolume(*piece, p.piece);
            }
        }
    }
}

// Copies to build ahead: a pack can stand on every laid tile and on the one being cleared at once.
void registerTemplates(kv::Engine& engine, std::vector<std::pair<std::string, int>>& prewarm) {
    kv::TemplateLibrary& templates = engine.templates();
    // The beginner tile and the start pack are registered but not added to the prewarm list,
    // unlike the templates in the loop below.
    templates.add(kBeginnerTileTemplate,
                  [](kv::GameObject& root) { buildTile(root, beginnerTileArt(root.engine())); });
    // The opening pack is dressed for Houses whatever environment comes later.
    templates.add(kStartPackTemplate,
                  [](kv::GameObject& root) { buildPack(root, startPack(), Environment::Houses); });
    for (Environment e : kEnvironments) {
        for (int i = 0; i < kTilesPerEnvironment; ++i) {
            // The lambda runs when a copy is built, long after this loop has moved on, so it
            // captures e and i by value. A capture by reference would dangle.
            templates.add(tileTemplate(e, i),
                          [e, i](kv::GameObject& root) { buildTile(root, tileArt(root.engine(), e, i)); });
            prewarm.emplace_back(tileTemplate(e, i), 1);
        }
        for (size_t i = 0; i < regularPacks().size(); ++i) {
            const int n = static_cast<int>(i);
            // The name made here is the only link between a layout and the track: buildGameScene
            // calls packTemplate with the same arguments to fill the tile manager's lists. Change
            // one call and the other must follow, or the manager asks for a name that was never
            // registered.
            templates.add(packTemplate(e, n, false),
                          [e, i](kv::GameObject& root) { buildPack(root, regularPacks()[i], e); });
            // Each environment asks for one copy of every tile, three of every regular pack and
            // two of every bonus pack. With 4 tiles, 10 regular and 3 bonus packs, that would be 4
            // + 30 + 6 = 40 roots, or 120 over the three environments.
            prewarm.emplace_back(packTemplate(e, n, false), 3);
        }
        for (size_t i = 0; i < bonusPacks().size(); ++i) {
            const int n = static_cast<int>(i);
            templates.add(packTemplate(e, n, true),
                          [e, i](kv::GameObject& root) { buildPack(root, bonusPacks()[i], e); });
            prewarm.emplace_back(packTemplate(e, n, true), 2);
        }
    }
}

// A runner and the objects its power-ups switch on and off.
struct RunnerParts {
    // These are plain pointers to objects made in the scene; the struct frees nothing and is
    // needed only while buildGameScene connects the parts.
    kv::GameObject* runner;
    kv::GameObject* hand;
    kv::GameObject* flare;
    kv::GameObject* shield;
    kv::GameObject* rocket;
    // The two contact components are kept because their sound fields cannot be filled in
    // buildCharacter: the object that plays the effects is made later.
    MagnetCollider1* collector;
    PlayerCollider* contacts;
};

// Makes one whole runner, switched on, and returns the parts that buildGameScene must still
// connect. It is called once per character, and `index` selects the model, so name and index have
// to agree: Jan with 0, Avni with 1.
RunnerParts buildCharacter(kv::Scene& scene, const char* name, int index) {
    kv::GameObject* runner = scene.createObject(name);
    runner->setTag(tag_names::kPlayer);
    runner->setLayer(kMoverLayer);
    auto* mover = runner->addComponent<kv::CharacterController>();
    mover->height = 1.8f;
    mover->radius = 0.4f;
    // Half the height of 1.8, which puts the capsule's foot at the runner's origin. With another
    // centre the runner would float above the street or sink into it.
    mover->center = {0.0f, 0.9f, 0.0f};
    auto* animator = runner->addComponent<kv::Animator>();
    animator->setController(runner_animation::controller());
    auto* source = runner->addComponent<kv::AudioSource>();
    source->playOnAwake = false;
    auto* movement = runner->addComponent<PlayerMovement>();
    movement->Jumpsound = clip(sound::Jump);
    movement->WalkSound = clip(sound::Footsteps);
    movement->slideSound = clip(sound::Slide);
    movement->swipeSound = clip(sound::Swipe);
    movement->rocketSound = clip(sound::Rocket);
    movement->YaxisLimit = kFlightCeiling;

    // An extra joint between the runner and the drawn model, handed to the movement. Whatever is
    // done to it carries the model and the shield bubble along, but not the controller, the hand,
    // the flare, the rocket or the contact body, which hang from the runner itself.
    kv::GameObject* dummy = scene.createObject("Dummy", runner);
    movement->Dummy = dummy;
    kv::GameObject* model = scene.createObject("Model", dummy);
    auto* rig = model->addComponent<CharacterRig>();
    rig->model = &characterModel(scene.engine(), index);
    rig->animator = animator;
    // Call this after the model is set: build receives only the object to build under, so the
    // character to show has to come from the rig's own field. The rig keeps a pointer, so the
    // engine's model must outlive it.
    rig->build(*model);

    // What the power-ups show on the runner; the power-up manager switches them on and off.
    kv::GameObject* hand = scene.createObject("Magnet hand", runner);
    hand->transform().setLocalPosition({0.6f, 1.6f, 0.6f});
    auto* reach = hand->addComponent<kv::SphereCollider>();
    reach->isTrigger = true;
    // The hand is held at 1.6, so lowering the sphere by one unit centres it at 0.6 above the
    // street. With radius 1 it spans -0.4 to 1.6 and takes in the height of 1 at which flat rows
    // of coins lie.
    reach->center = {0.0f, -1.0f, 0.0f};
    reach->radius = 1.0f;
    // The hand, like the rocket below, borrows the engine's first world material, so it bends with
    // the street. front() requires that list to hold at least one material.
    addArt(*hand, {drawnMesh(scene.engine(), content::buildMagnetHand().merged(), "Magnet hand"),
                   worldMaterials(scene.engine()).front()});
    auto* collector = hand->addComponent<MagnetCollider1>();
    kv::GameObject* flare = scene.createObject("Flare", runner);
    flare->transform().setLocalPosition({0.0f, 1.2f, 0.3f});
    addArt(*flare, {drawnMesh(scene.engine(), content::buildCoinFlare().merged(), "Flare"),
                    kv::makeMaterial(glm::vec4(1.0f), kv::Shader::WorldUnlit, "Flare")});
    flare->setActive(false);
    collector->magnetFlare = flare;
    // The bubble rides on the drawn body, which a jump lifts and a slide lowers while the runner's
    // own object stays on the street.
    kv::GameObject* shield = scene.createObject("Shield", model);
    auto bubble = kv::makeMaterial(glm::vec4(1.0f), kv::Shader::World, "Shield bubble");
    // The bubble has a material of its own because this setting belongs to the material: on a
    // shared one it would turn everything else that uses it see-through.
    bubble->setTransparent(true);
    addArt(*shield,
           {drawnMesh(scene.engine(), content::buildShieldBubble().merged(), "Shield bubble"), bubble});
    auto* pulse = shield->addComponent<ShieldScaling>();
    pulse->maxSize = 1.15f;
    pulse->growFactor = 0.5f;
    pulse->waitTime = 0.2f;
    shield->setActive(false);
    kv::GameObject* rocket = scene.createObject("Rocket", runner);
    rocket->transform().setLocalPosition({0.0f, 1.25f, -0.25f});
    addArt(*rocket, {drawnMesh(scene.engine(), content::buildJetpackWorn().merged(), "Jetpack"),
                     worldMaterials(scene.engine()).front()});
    rocket->setActive(false);

    // The contact body is a child on its own layer, apart from the controller. The controller's
    // layer ignores vehicles and the default layer, so touching them is left to this trigger,
    // which in turn ignores the ground.
    kv::GameObject* body = scene.createObject("Body", runner);
    body->setLayer(kBodyLayer);
    auto* capsule = body->addComponent<kv::CapsuleCollider>();
    capsule->isTrigger = true;
    auto* rigid = body->addComponent<kv::Rigidbody>();
    rigid->setIsKinematic(true);
    rigid->setUseGravity(false);
    body->addComponent<RunnerBodyVolume>()->animator = animator;
    auto* contacts = body->addComponent<PlayerCollider>();
    // The contacts sit on the child, so they are told which object is the runner itself.
    contacts->Player = runner;
    body->addComponent<HitCounter>();
    // The values are matched to RunnerParts by position. Five of them have the same type, so the
    // compiler would accept two swapped ones and the wrong object would light up with a power-up.
    return {runner, hand, flare, shield, rocket, collector, contacts};
}

}  // namespace

// Builds the scene in order of need. Layer rules, the day's seed and the templates come first,
// then both runners, since the managers, camera, track and HUD all hold pointers to them. Links
// that run the other way, such as the runners' sounds and the flares' camera, are made as soon as
// their target exists. Moving a block up can leave it using something not yet made.
void buildGameScene(kv::Scene& scene) {
    kv::Engine& engine = scene.engine();
    // Without a physics world the layer rules are skipped and the rest of the scene is still
    // built.
    if (kv::PhysicsWorld* world = kv::PhysicsWorld::of(engine)) {
        // Of the layers set in this code, the ground is left as the one a runner's controller can
        // collide with. It stands on the street but is not stopped by obstacles, vehicles or the
        // other runner; the list includes the mover layer itself for that last case.
        for (int other : {0, kBodyLayer, kVehicleLayer, kMoverLayer})
            world->ignoreLayerCollision(kMoverLayer, other);
        // The runner's feet and the vehicles' wheels rest at road height, so without these two
        // rules their triggers would keep touching the street.
        world->ignoreLayerCollision(kBodyLayer, kGroundLayer);
        world->ignoreLayerCollision(kVehicleLayer, kGroundLayer);
    }
    // The daily run's street is the day's: every draw of the run from here on follows the date.
    const bool daily = goals::DailyChoice::of(engine).run;
    if (daily) engine.random().reseed(goals::todaysSeed(engine));
    std::vector<std::pair<std::string, int>> prewarm;
    registerTemplates(engine, prewarm);

    // Both runners are built on every run and the one not chosen is switched off, so components
    // can hold a pointer to each. Any choice other than Avni leaves Jan running.
    const RunnerParts janParts = buildCharacter(scene, "Jan", 0);
    const RunnerParts avniParts = buildCharacter(scene, "Avni", 1);
    kv::GameObject* jan = janParts.runner;
    kv::GameObject* avni = avniParts.runner;
    (progress::chosenCharacter(engine) == progress::kAvni ? jan : avni)->setActive(false);

    kv::GameObject* bonusObject = scene.createObject("BonusManager");
    bonusObject->setTag(tag_names::kBonusManager);
    auto* bonus = bonusObject->addComponent<BonusManager>();
    // From here the fields come in pairs, one for each runner. A crossed pair would show a
    // power-up on the runner that is switched off.
    bonus->JanGameobject = jan;
    bonus->AvniGameobject = avni;
    bonus->JanMagnetHand = janParts.hand;
    bonus->AvniMagnetHand = avniParts.hand;
    bonus->JanFlare = janParts.flare;
    bonus->AvniFlare = avniParts.flare;
    bonus->Janshield = janParts.shield;
    bonus->AvniShield = avniParts.shield;
    bonus->JanRocket = janParts.rocket;
    bonus->AvniRocket = avniParts.rocket;

    kv::GameObject* camera = scene.createObject("Main Camera");
    camera->setTag(tag_names::kMainCamera);
    camera->transform().setPosition(kCameraStart);
    // From 4.6 up, a 14 degree downward tilt meets the street about 4.6 / tan(14) = 18.4 units
    // ahead. Starting at z -7, the middle of the picture is thus some 11 units in front of the
    // runner.
    camera->transform().setEulerAngles({14.0f, 0.0f, 0.0f});
    auto* lens = camera->addComponent<kv::Camera>();
    lens->fieldOfView = 62.0f;
    lens->farClipPlane = 260.0f;
    lens->backgroundColor = {0.62f, 0.80f, 0.95f, 1.0f};
    auto* motor = camera->addComponent<CameraMotor>();
    motor->janGameObject = jan;
    motor->AvniGameObject = avni;
    // The coin flare is a flat star: it turns to the chase camera so it never shows edge-on.
    for (const RunnerParts* parts : {&janParts, &avniParts})
        parts->flare->addComponent<towardCamera>()->camera = camera;

    kv::GameObject* sun = scene.createObject("Sun");
    sun->transform().setEulerAngles({50.0f, -30.0f, 0.0f});
    sun->addComponent<kv::Light>();

    kv::GameObject* track = scene.createObject("TileManager");
    auto* tiles = track->addComponent<TileManager2>();
    // The tile manager is given template names, not objects, so each name must be one that
    // registerTemplates has added.
    tiles->BegineerTile = kBeginnerTileTemplate;
    tiles->StreetCoinsstart = kStartPackTemplate;
    tiles->spanZ = -12.0f;
    tiles->totalEnviromentsTypes = 4;
    tiles->janGameObject = jan;
    tiles->AvniGameObject = avni;
    // These three lists run in the order of kEnvironments, and the loop below uses one index for
    // all of them. A new environment needs an entry in each, at the same place.
    std::vector<std::string>* tileArrays[] = {&tiles->HousesTiles, &tiles->DesertTles, &tiles->JungleTles};
    std::vector<std::string>* packArrays[] = {&tiles->StreetCoins, &tiles->DesertCoins, &tiles->JungleCoins};
    std::vector<std::string>* bonusArrays[] = {&tiles->StreetBonusCoins, &tiles->DesertBonusCoins,
                                               &tiles->JungleBonusCoins};
    for (int e = 0; e < kEnvironmentCount; ++e) {
        const Environment env = kEnvironments[e];
        for (int i = 0; i < kTilesPerEnvironment; ++i) tileArrays[e]->push_back(tileTemplate(env, i));
        for (int i = 0; i < static_cast<int>(regularPacks().size()); ++i)
            packArrays[e]->push_back(packTemplate(env, i, false));
        for (int i = 0; i < static_cast<int>(bonusPacks().size()); ++i)
            bonusArrays[e]->push_back(packTemplate(env, i, true));
    }
    // The list is moved out here, so `prewarm` must not be read after this line.
    track->addComponent<PoolPrewarm>()->templates = std::move(prewarm);

    kv::GameObject* hud = scene.createObject("HUD");
    // Height decides, as on the run's panels: a phone's extra width goes to the sides.
    hud->addComponent<kv::Canvas>()->matchWidthOrHeight = 1.0f;
    hud->addComponent<kv::RectTransform>()->stretchToParent();
    // The board has no parent: it holds the scoring logic and is found by its tag, while the
    // numbers it writes are drawn by the counters on the HUD.
    kv::GameObject* board = scene.createObject("ScoreBoard");
    board->setTag(tag_names::kScoreBoard);
    auto* score = board->addComponent<ScoreScript>();
    score->janGameObject = jan;
    score->AvniGameObject = avni;
    // Each number sits on its own dark pill so it reads over sky and light walls alike.
    const widgets::Counter scoreCounter = widgets::makeCounter(
        *hud, "Score", {0.0f, 1.0f}, {24.0f, -20.0f}, kv::SpriteIcon::Star, widgets::palette::gold, 300.0f);
    // Anchored to the right edge, so its offset is negative to bring it inward: the mirror image
    // of the score's +24 from the left.
    const widgets::Counter coinCounter = widgets::makeCounter(
        *hud, "Coins", {1.0f, 1.0f}, {-24.0f, -20.0f}, kv::SpriteIcon::Coin, widgets::palette::gold, 240.0f);
    score->Scoretxt = scoreCounter.value;
    score->Cointxt = coinCounter.value;
    auto* coinPop = coinCounter.pill->addComponent<widgets::CountPop>();
    coinPop->watched = coinCounter.value;
    // The pop watches the text but acts on the whole pill, so the icon and backing go with the
    // number.
    coinPop->target = coinCounter.pill;

    // The power bar, shown while a power-up counts down.
    kv::GameObject* powerbar = scene.createObject("PowerBar", hud);
    powerbar->addComponent<kv::RectTransform>()->anchorAt({0.5f, 0.0f}, {420.0f, 26.0f}, {0.0f, 40.0f});
    auto* barTrack = powerbar->addComponent<kv::Image>();
    barTrack->setSprite(kv::Sprite::roundedRect(12.0f));
    barTrack->color = {0.1f, 0.12f, 0.2f, 0.75f};
    kv::GameObject* fill = scene.createObject("Fill", powerbar);
    fill->addComponent<kv::RectTransform>()->stretchToParent();
    auto* bar = fill->addComponent<kv::Image>();
    bar->setSprite(kv::Sprite::roundedRect(12.0f));
    bar->color = {1.0f, 0.78f, 0.2f, 1.0f};
    // A filled image shows part of itself while its rectangle stays stretched over the track. At a
    // quarter full, 105 of the bar's 420 units are drawn and the layout does not change.
    bar->type = kv::ImageType::Filled;
    bar->fillMethod = kv::FillMethod::Horizontal;
    kv::GameObject& badge =
        widgets::makeRect(*powerbar, "Badge", {0.0f, 0.5f}, {52.0f, 52.0f}, {-64.0f, 0.0f});
    auto* disc = badge.addComponent<kv::Image>();
    disc->setSprite(kv::Sprite::circle(widgets::palette::hudBacking));
    // The badge is only for show and must not catch touches.
    disc->raycastTarget = false;
    bonus->BarIcon = &widgets::makeIcon(badge, "Icon", {0.5f, 0.5f}, 34.0f, {0.0f, 0.0f},
                                        kv::SpriteIcon::Magnet, widgets::palette::gold);
    bonus->powerbar = powerbar;
    bonus->Bar = bar;

    kv::GameObject* sounds = scene.createObject("GameSound");
    sounds->setTag(tag_names::kGameSound);
    sounds->addComponent<kv::AudioSource>()->playOnAwake = false;
    auto* effects = sounds->addComponent<Gamesounds>();
    effects->coincollectsound = clip(sound::CoinGold);
    effects->LevelUp = clip(sound::LevelUp);
    effects->hitsound = clip(sound::Hit);
    // Both runners get the same effects object, now that it exists. The one switched off is
    // connected as well, so the wiring does not depend on the character chosen.
    for (const RunnerParts* parts : {&janParts, &avniParts}) {
        parts->collector->gamesoundmanager = sounds;
        parts->collector->gamesound = effects;
        parts->contacts->gamesound = effects;
    }
    // Music has its own object and source, apart from the effects, so playing one does not take
    // over the other's source.
    kv::GameObject* music = scene.createObject("MusicManager");
    music->setTag(tag_names::kMusicManager);
    music->addComponent<kv::AudioSource>()->playOnAwake = false;
    music->addComponent<SoundManagerScript>()->backgroundmusic = clip(sound::Music);

    kv::GameObject* bend = scene.createObject("CurvedWorld");
    auto* curve = bend->addComponent<CurvedControls>();
    curve->Mats = worldMaterials(scene.engine());
    // The curve holds its camera at a fixed depth. Our world shader bends relative to whichever
    // camera draws, so the held one is a marker rather than the chase camera, which must follow
    // the runner (and decides which vehicles are in view).
    curve->cam = scene.createObject("Curve Camera Anchor");
    curve->janGameObject = jan;
    curve->AvniGameObject = avni;

    const runflow::RunHud runHud = runflow::buildRunHud(scene, jan, avni);
    bonus->uimanager = runHud.ui;
    // The HUD keeps this callback, possibly for longer than the curve or the camera motor lives.
    // It therefore holds references that give null once their target is gone, and checks each
    // separately, so losing one still lets the other follow the setting.
    runHud.ui->reducedMotionChanged = [bendRef = kv::Ref<CurvedControls>(curve),
                                       motorRef = kv::Ref<CameraMotor>(motor)](bool on) {
        if (CurvedControls* c = bendRef.get()) c->setReducedMotion(on);
        if (CameraMotor* m = motorRef.get()) m->setReducedMotion(on);
    };
    const menus::RewardedOfferPanels offers =
        menus::buildRewardedOfferPanels(*runHud.root, runHud.reviveVideo);
    linkRunToOffers(runHud.ui, bonus, offers.offers);
    // Either panel may be absent, in which case its ad placement is left out.
    if (kv::GameObject* pause = runHud.ui->resumePanel.get()) ad_scene::placeOnPausePanel(*pause);
    if (kv::GameObject* over = runHud.ui->GameOverPanel.get()) ad_scene::placeOnGameOverPanel(*over);

    // The runner watched here is picked by the same test that switched the other one off above.
    // The two must agree, or the goals would follow a runner that never moves.
    auto* runGoals = scene.createObject("RunGoals")->addComponent<RunGoals>();
    runGoals->runner =
        (progress::chosenCharacter(engine) == progress::kAvni ? avni : jan)->getComponent<PlayerMovement>();
    runGoals->score = score;
    runGoals->track = tiles;
    // The same value that decided the reseed, read once, so the street and the goals cannot
    // disagree about whether this is a daily run.
    runGoals->daily = daily;
    runGoals->toast = &goals::makeGoalToast(*runHud.root);
    RunTutorial& tutorial = buildTutorial(*hud);
    // Taken from the goals rather than chosen again, so the tutorial and the goals follow the same
    // runner.
    tutorial.runner = runGoals->runner;
    tutorial.track = tiles;
    if (daily)
        widgets::makeText(*hud, "DailyTag", {0.5f, 1.0f}, {300.0f, 40.0f}, {0.0f, -96.0f}, 30.0f, "DAILY RUN",
                          kv::TextAnchor::MiddleCenter, true, widgets::palette::gold);
}

}  // namespace game
