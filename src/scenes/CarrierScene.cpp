#include "scenes/CarrierScene.h"

#include <array>
#include <string>

#include "game/GameManager.h"
#include "grid/BulletsGrid.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/input/ControlPanel.h"
#include "platform/engine/particles/ParticleSystem.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/UiFactory.h"
#include "run/BoardRide.h"
#include "run/CameraCorrecter.h"
#include "run/CameraHolderController.h"
#include "run/Gun.h"
#include "run/GunSettings.h"
#include "run/GunsHolder.h"
#include "run/InputManager.h"
#include "run/Player.h"
#include "run/PlayerMovement.h"
#include "scenes/Pictures.h"
#include "scenes/SceneShapes.h"
#include "scenes/TrackLayout.h"

namespace Tesslin::Scenes {

using namespace Engine;

namespace {

// ---- editor values ----

// Sideways limits of the steered run: the wedge of guns (half a metre either side of the carrier)
// stays on the track; a finger sweeping a third of the screen (about 300 px, 15 axis units) crosses
// the whole width.
constexpr RangeVars kMovementLocks{-1.5f, 1.5f, 0.f, 0.2f};
// Extra yaw of each bullet of a volley: straight ahead first, then fanning out to both sides.
constexpr std::array<int32_t, 5> kFiringAngles{0, -8, 8, -16, 16};

// One gun model per unlock, each a clear step up: more damage against the boosters' numbers, a
// shorter interval, a faster carrier (and so faster bullets).
struct GunModel {
    const char* name;
    int32_t damage;
    float movement, fireRate;
    const char* feature1;
    const char* feature2;
    int barrels;
    float barrelWidth, barrelLength;
};
constexpr GunModel kModels[kGunModels] = {
    {"Blaster", 1, 5.f, 0.6f, "Damage 1", "A shot every 0.6 s", 1, 0.09f, 0.40f},
    {"Repeater", 2, 5.5f, 0.5f, "Damage 2", "A shot every 0.5 s", 2, 0.07f, 0.42f},
    {"Cannon", 3, 6.f, 0.42f, "Damage 3", "Faster carrier", 1, 0.16f, 0.38f},
    {"Gatling", 4, 6.5f, 0.34f, "Damage 4", "A shot every 0.34 s", 3, 0.06f, 0.46f},
    {"Railgun", 6, 7.f, 0.26f, "Damage 6", "Fastest fire and run", 1, 0.08f, 0.62f},
};

// ---- layout, in world units along the track's frame (TrackLayout.h) ----

namespace Layout {

// The carrier waits just behind the stretch of track the board's camera draws over (TrackLayout.h),
// so that the merge phase's board is not drawn on top of it.
constexpr float kCarrierStartZ = -2.2f;
// The carrier: a low body with a cab, its trigger narrower than a lane so that it only ever meets the
// bricks of the lane it drives in.
constexpr Vector3 kBodySize{0.6f, 0.28f, 0.8f};
constexpr Vector3 kCabSize{0.34f, 0.22f, 0.3f};
constexpr Vector3 kTriggerSize{0.56f, 0.6f, 0.6f};
static_assert(kTriggerSize.x / 2.f < TrackLayout::kBrickColumnStep - TrackLayout::kBrickCellSize.x / 2.f,
              "the carrier's trigger reaches into the neighbouring lane's bricks");
constexpr float kTriggerLift = 0.35f;
// The steered run's camera holder: closer and a little steeper than the forward one, whose place is
// the main camera's in the merge phase.
constexpr Vector3 kPlayerCameraHolder{0.f, 4.6f, -5.4f};
constexpr Vector3 kPlayerCameraAngles{34.f, 0.f, 0.f};
// Guns wait far up the track until the generator puts them behind the finish line.
constexpr float kGunsWaitZ = 30.f;
constexpr Vector3 kGunTriggerSize{0.5f, 0.7f, 0.3f};
constexpr Vector3 kFirePoint{0.f, 0.3f, 0.35f};
// The board's bullets ride at brick height: their trigger's middle halfway up a brick.
constexpr float kRideLead = 0.9f;
constexpr float kRideRowStep = 0.52f;
constexpr float kBulletTriggerLift = 0.15f;  // the bullet templates' sphere centre
constexpr float kRideHeight = (TrackLayout::kBrickBottom + TrackLayout::kBrickTop) / 2.f - kBulletTriggerLift;

}  // namespace Layout

// `number` counts the models from 1, as their icons do.
GameObject* BuildGunModel(const GunModel& model, int number, Transform* parent) {
    GameObject* root = GameObject::Create(std::string("Gun model ") + model.name, parent);
    Shape("Base", root->transform(), PrimitiveType::Box, Color{0.25f, 0.27f, 0.30f, 1.f}, {0.f, 0.1f, 0.f},
          {0.32f, 0.2f, 0.32f});
    const float spread = model.barrelWidth * 1.3f;
    for (int i = 0; i < model.barrels; ++i) {
        const float x = (static_cast<float>(i) - static_cast<float>(model.barrels - 1) / 2.f) * spread;
        GameObject* barrel = Shape("Barrel", root->transform(), PrimitiveType::Cylinder, GunColor(number),
                                   {x, 0.3f, model.barrelLength / 2.f - 0.05f},
                                   {model.barrelWidth, model.barrelLength, model.barrelWidth});
        barrel->transform()->SetLocalEulerAngles({90.f, 0.f, 0.f});
    }
    return root;
}

const std::array<Template, kGunModels>& GunTemplates() {
    static const std::array<Template, kGunModels> templates = [] {
        std::array<Template, kGunModels> made;
        for (int i = 0; i < kGunModels; ++i)
            made[static_cast<std::size_t>(i)] =
                Template{std::string("Gun model ") + kModels[i].name,
                         [i](Transform* parent) { return BuildGunModel(kModels[i], i + 1, parent); }};
        return made;
    }();
    return templates;
}

std::vector<GunSettings> GunSettingsRecords() {
    std::vector<GunSettings> records;
    for (int i = 0; i < kGunModels; ++i) {
        const GunModel& m = kModels[i];
        records.push_back(GunSettings{m.damage, m.movement, m.fireRate, m.feature1, m.feature2,
                                      &GunTemplates()[static_cast<std::size_t>(i)], "gun_" + std::to_string(i + 1)});
    }
    return records;
}

GameObject* BuildCarrierBody() {
    GameObject* carrier = GameObject::Create("Carrier");
    carrier->transform()->localPosition = {0.f, 0.f, Layout::kCarrierStartZ};
    Shape("Body", carrier->transform(), PrimitiveType::Box, Color{0.93f, 0.78f, 0.22f, 1.f},
          {0.f, Layout::kBodySize.y / 2.f, 0.f}, Layout::kBodySize);
    Shape("Cab", carrier->transform(), PrimitiveType::Box, Color{0.20f, 0.24f, 0.32f, 1.f},
          {0.f, Layout::kBodySize.y + Layout::kCabSize.y / 2.f, -0.15f}, Layout::kCabSize);
    auto* trigger = carrier->AddComponent<BoxCollider>();
    trigger->isTrigger = true;
    trigger->size = Layout::kTriggerSize;
    trigger->center = {0.f, Layout::kTriggerLift, 0.f};
    auto* body = carrier->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    return carrier;
}

CameraHolderController* BuildCameraHolder(const std::string& name, Vector3 at, Quaternion rotation,
                                          GameObject* target) {
    GameObject* object = GameObject::Create(name);
    object->transform()->localPosition = at;
    object->transform()->localRotation = rotation;
    auto* holder = object->AddComponent<CameraHolderController>();
    holder->target = target;
    return holder;
}

// Covers the screen so that the finger steers wherever it goes down, above the merge phase's interface
// and below the panels.
GameObject* BuildControlPanel() {
    Canvas* canvas = Ui::MakeOverlayCanvas("ControlCanvas", 5);
    Image* area = Ui::MakeImage("CF2ControlPanel", canvas->transform(), {0.f, 0.f}, canvas->referenceResolution,
                                "panel_dim", /*raycastTarget=*/true);
    area->color = Color{0.f, 0.f, 0.f, 0.f};
    area->gameObject()->AddComponent<ControlPanel>();
    area->gameObject()->SetActive(false);
    return area->gameObject();
}

GunsHolder* BuildGunsHolder(BulletsGrid* grid, PlayerMovement* movement) {
    GameObject* object = GameObject::Create("GunsHolder");
    object->transform()->localPosition = {0.f, 0.f, Layout::kGunsWaitZ};
    auto* holder = object->AddComponent<GunsHolder>();
    holder->bulletsGrid = grid;
    holder->playerMovement = movement;
    holder->gunSettings = GunSettingsRecords();
    const int32_t columns = grid ? grid->GridWidth() : 0;
    for (int32_t i = 0; i < columns; ++i) {
        GameObject* gunObject = GameObject::Create("Gun " + std::to_string(i), object->transform());
        gunObject->transform()->localPosition = {TrackLayout::kBrickColumnStep * static_cast<float>(i - columns / 2),
                                                 0.f, 0.f};
        auto* gun = gunObject->AddComponent<Gun>();
        gun->firingAngles = kFiringAngles;
        gun->gunHolder = holder;
        auto* trigger = gunObject->AddComponent<BoxCollider>();
        trigger->isTrigger = true;
        trigger->size = Layout::kGunTriggerSize;
        trigger->center = {0.f, Layout::kGunTriggerSize.y / 2.f, 0.f};
        gun->m_collider = trigger;
        GameObject* muzzle = GameObject::Create("FirePoint", gunObject->transform());
        muzzle->transform()->localPosition = Layout::kFirePoint;
        gun->firePoint = muzzle;
        GameObject* particle = GameObject::Create("GunSelectParticle", gunObject->transform());
        particle->AddComponent<ParticleSystem>()->duration = 0.6f;
        particle->SetActive(false);
        gun->gunSelectParticle = particle;
        holder->guns.emplace_back(gun);
    }
    return holder;
}

}  // namespace

CarrierObjects BuildCarrier(GameManager* game, BulletsGrid* grid, Transform* mainCamera) {
    // Wired before anything wakes: the camera holders take their offsets and the guns their models then.
    Runtime::BuildScope scope(Runtime::Current());
    CarrierObjects built;

    // Created first, so that the finger is read before the carrier moves and the guns fire in a frame.
    GameObject* carrier = BuildCarrierBody();
    auto* input = carrier->AddComponent<InputManager>();
    auto* movement = carrier->AddComponent<PlayerMovement>();
    auto* player = carrier->AddComponent<Player>();
    input->player = movement;
    movement->transformToMove = carrier;
    movement->MovementLocks = kMovementLocks;

    // The forward holder takes the main camera's place, so handing the camera over moves nothing.
    CameraHolderController* forward =
        BuildCameraHolder("ForwardMoveCameraHolder", mainCamera->position(), mainCamera->rotation(), carrier);
    CameraHolderController* steered = BuildCameraHolder("PlayerMoveCameraHolder", Layout::kPlayerCameraHolder,
                                                        Quaternion::Euler(Layout::kPlayerCameraAngles), carrier);
    mainCamera->SetParent(forward->transform(), /*worldPositionStays=*/true);
    mainCamera->gameObject()->AddComponent<CameraCorrecter>();
    movement->mainCamera = mainCamera->gameObject();
    movement->forwardMoveCameraHolder = forward;
    movement->playerMoveCameraHolder = steered;
    movement->CF2ControlPanel = BuildControlPanel();

    GunsHolder* guns = BuildGunsHolder(grid, movement);
    player->gunsHolder = guns;

    auto* ride = GameObject::Create("BoardRide")->AddComponent<BoardRide>();
    ride->bulletsGrid = grid;
    ride->playerMovement = movement;
    ride->gunsHolder = guns;
    ride->columnSpacing = TrackLayout::kBrickColumnStep;
    ride->lead = Layout::kRideLead;
    ride->rowSpacing = Layout::kRideRowStep;
    ride->rideHeight = Layout::kRideHeight;

    game->player = player;
    game->playerMovement = movement;
    game->gunsHolder = guns;

    built.player = player;
    built.movement = movement;
    built.guns = guns;
    built.ride = ride;
    built.controlPanel = movement->CF2ControlPanel.Get();
    return built;
}

}  // namespace Tesslin::Scenes
