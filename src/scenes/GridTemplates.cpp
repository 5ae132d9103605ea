/*
 * Assembles the merge board's objects in code, setting the component values and the pointers
 * between components. Bullets and cells are templates: RegisterBulletTemplates stores build
 * functions in Resources, and BuildBullet or BuildCell runs later, when a template is
 * instantiated. BuildBoard, BuildBulletsPool and BuildBulletsBin create their objects at once. The
 * board and the bin are built inside a BuildScope, so that components do not wake half wired.
 * Child names double as animation paths, so "Mesh" and "Lid" must match the clips that move them.
 */
#include "scenes/GridTemplates.h"

#include <memory>
#include <string>

#include "game/GlobalValues.h"
#include "game/MissionsManager.h"
#include "grid/Bullet.h"
#include "grid/BulletsBin.h"
#include "grid/BulletsGrid.h"
#include "grid/BulletsGridCell.h"
#include "grid/BulletsGridCellDragHandler.h"
#include "grid/BulletsPool.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/animation/AnimationClip.h"
#include "platform/engine/particles/ParticleSystem.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/engine/physics/SphereCollider.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiFactory.h"
#include "presentation/ImageFillTimer.h"
#include "scenes/Pictures.h"

namespace Tesslin::Scenes {

using namespace Engine;

namespace {

// Board measures, in world units (the board's canvas is in world space): the grid's own defaults.
constexpr float kCell = 0.5f;
// Distance between neighbouring cell centres: 0.52 against a cell of 0.5 leaves a gap of 0.02.
constexpr float kStep = 0.52f;
constexpr int kColumns = 5;
constexpr int kMaxRows = 5;

// Bullets: the model stands on the board; the trigger sphere stays within half a step so that
// bullets resting in neighbouring cells never touch.
constexpr float kModelScale = 0.3f;
// Two neighbours need 2 * 0.18 = 0.36 between centres and have 0.52, so 0.16 stays free. A radius
// of 0.26 or more would make resting bullets touch.
constexpr float kBulletRadius = 0.18f;

// The offer is on the board long enough to notice and decide, short enough not to linger.
constexpr float kOfferSeconds = 15.f;

// The object is left inactive, so the effect stays hidden until something activates it.
GameObject* MakeParticles(const std::string& name, Transform* parent, float duration, bool loop = false) {
    GameObject* object = GameObject::Create(name, parent);
    auto* particles = object->AddComponent<ParticleSystem>();
    particles->duration = duration;
    particles->loop = loop;
    object->SetActive(false);
    return object;
}

// Pictures on an element leave the pointer to the element itself.
Image* MakePicture(const std::string& name, Transform* parent, Vector2 size, const std::string& sprite,
                   Vector2 position = {}) {
    // MakeImage takes the position before the size; this helper swaps them so that the position
    // can default to the parent's centre.
    return Ui::MakeImage(name, parent, position, size, sprite, /*raycastTarget=*/false);
}

// Built on the first call and then shared by every bullet, hence the pointer to const: a change
// would show on all of them.
std::shared_ptr<const AnimationClip> SpawnClip() {
    static const std::shared_ptr<const AnimationClip> clip = [] {
        auto made = std::make_shared<AnimationClip>("spawn", 0.25f);
        // The path is relative to the object with the Animation, so it must match the child's name
        // in BuildBullet. The scale goes 0.06, 0.36, 0.3: a pop past full size that ends exactly
        // at the mesh's resting scale.
        made->Animate("Mesh", AnimatedProperty::LocalScale,
                      {{0.f, Vector3::One() * (kModelScale * 0.2f)},
                       {0.12f, Vector3::One() * (kModelScale * 1.2f)},
                       {0.25f, Vector3::One() * kModelScale}});
        return made;
    }();
    return clip;
}

// The root keeps scale 1 and just the "Mesh" child is scaled. The collider sits on the root, so
// its radius is not shrunk by kModelScale or changed by the spawn animation.
GameObject* BuildBullet(int32_t level, Transform* parent) {
    GameObject* root = GameObject::Create("Bullet (" + std::to_string(level) + ")", parent);
    auto* bullet = root->AddComponent<Bullet>();
    bullet->level = level;

    GameObject* mesh = GameObject::Create("Mesh", root->transform());
    // Raised by half its scale, 0.15, so that a model one unit high and centred on its origin
    // stands with its base at the root's height.
    mesh->transform()->localPosition = {0.f, kModelScale * 0.5f, 0.f};
    mesh->transform()->localScale = Vector3::One() * kModelScale;
    auto* look = mesh->AddComponent<MeshRenderer>();
    look->mesh = BulletMesh(level);
    look->color = BulletColor(level);
    bullet->m_mesh = mesh;

    auto* collider = root->AddComponent<SphereCollider>();
    collider->isTrigger = true;
    collider->radius = kBulletRadius;
    collider->center = {0.f, kModelScale * 0.5f, 0.f};
    bullet->m_collider = collider;
    auto* body = root->AddComponent<Rigidbody>();
    // Kinematic and without gravity, the bullet stays where code puts it instead of falling or
    // being pushed by physics.
    body->isKinematic = true;
    body->useGravity = false;

    auto* animation = root->AddComponent<Animation>();
    animation->AddClip(SpawnClip());
    animation->clip = "spawn";
    bullet->spawnAnimation = animation;

    bullet->hitParticles = MakeParticles("HitParticles", root->transform(), 0.5f);
    return root;
}

// Cell and drag handler point at each other, and the timer points back at its cell, so these links
// have to be set together for every cell built.
GameObject* BuildCell(Transform* parent) {
    RectTransform* rect = Ui::MakeRect("BulletsGridCell", parent, {}, {kCell, kCell});
    GameObject* root = rect->gameObject();
    // The cell's square is what the finger presses, drags from and drops on.
    root->AddComponent<Image>()->sprite = "grid_cell";
    auto* cell = root->AddComponent<BulletsGridCell>();
    auto* handler = root->AddComponent<BulletsGridCellDragHandler>();
    handler->m_cell = cell;
    cell->m_rect = rect;
    cell->dragHandler = handler;

    GameObject* gift = MakePicture("Gift", root->transform(), {kCell * 0.8f, kCell * 0.8f}, "gift_box")->gameObject();
    gift->SetActive(false);
    cell->m_gift = gift;

    GameObject* ring = Ui::MakeRect("Timer", root->transform(), {}, {kCell, kCell})->gameObject();
    auto* timer = ring->AddComponent<ImageFillTimer>();
    timer->adTimer = kOfferSeconds;
    timer->cell = cell;
    // The component is switched off, not its object, and the fill is hidden separately below. An
    // idle cell therefore neither counts down nor shows a ring, and starting an offer involves
    // both switches.
    timer->SetEnabled(false);
    Image* fill = MakePicture("Fill", ring->transform(), {kCell, kCell}, "timer_ring");
    fill->type = ImageType::Filled;
    fill->gameObject()->SetActive(false);
    timer->fillImage = fill;
    cell->timer = timer;

    // Centred at -0.175 with a height of 0.15, the label spans -0.25 to -0.1, so its lower edge
    // lies on the cell's lower edge.
    RectTransform* labelRect =
        Ui::MakeRect("LevelText", root->transform(), {0.f, -kCell * 0.35f}, {kCell, kCell * 0.3f});
    auto* label = labelRect->gameObject()->AddComponent<Text>();
    label->text = "0";
    label->fontSize = 24;
    cell->m_levelText = label;

    cell->giftParticles = MakeParticles("GiftParticles", root->transform(), 1.f);
    cell->shotParticles = MakeParticles("ShotParticles", root->transform(), 0.6f);
    cell->mergeParticles = MakeParticles("MergeParticles", root->transform(), 0.6f);
    // The one looping effect here: it runs for as long as it is active, while the others end after
    // their duration.
    cell->selectParticles = MakeParticles("SelectParticles", root->transform(), 1.f, /*loop=*/true);
    return root;
}

std::shared_ptr<const AnimationClip> BinClip(const char* name, float fromScale, float toScale, float fromLift,
                                             float toLift) {
    auto clip = std::make_shared<AnimationClip>(name, 0.15f);
    // An empty path means the object that carries the Animation, here the bin itself; "Lid" below
    // is its child.
    clip->Animate("", AnimatedProperty::LocalScale,
                  {{0.f, Vector3::One() * fromScale}, {0.15f, Vector3::One() * toScale}});
    clip->Animate("Lid", AnimatedProperty::LocalPosition, {{0.f, {0.f, fromLift, 0.f}}, {0.15f, {0.f, toLift, 0.f}}});
    return clip;
}

}  // namespace

void RegisterBulletTemplates() {
    for (int32_t level = 1; level <= GlobalValues::MAX_BULLET_LEVEL; ++level) {
        // This stores a recipe and builds no bullet. The lambda captures the level by value
        // because it runs long after the loop variable is gone.
        Resources::Register<Template>(Bullet::TemplatePath(level),
                                      Template{"Bullet (" + std::to_string(level) + ")",
                                               [level](Transform* parent) { return BuildBullet(level, parent); }});
        Resources::Register<std::string>(Bullet::RenderPath(level), "bullet_" + std::to_string(level));
    }
    Resources::Register<Template>(kCellTemplatePath, CellTemplate());
}

// A function static, so its address stays valid for the whole run; BuildBoard hands that address
// to the grid as cellPrefab.
const Template& CellTemplate() {
    static const Template cell{"BulletsGridCell", [](Transform* parent) { return BuildCell(parent); }};
    return cell;
}

BoardObjects BuildBoard(Transform* parent) {
    // The grid builds its cells when it wakes and must find its references set by then.
    Runtime::BuildScope scope(Runtime::Current());
    BoardObjects board;
    board.root = GameObject::Create("Board", parent);

    // Straight down onto the board, rows running up the screen. Row 0 sits a quarter up from the
    // bottom, leaving the bottom of the screen to the buttons and the bin.
    GameObject* eye = GameObject::Create("GridCamera", board.root->transform());
    // An orthographic size of 3 is half the view's height, so the view covers z from -1.5 to 4.5.
    // Then z = 0 lies 1.5 / 6 = a quarter up from the bottom; change the position and the size
    // together.
    eye->transform()->localPosition = {0.f, 10.f, 1.5f};
    eye->transform()->SetLocalEulerAngles({90.f, 0.f, 0.f});
    board.camera = eye->AddComponent<Camera>();
    board.camera->orthographic = true;
    board.camera->orthographicSize = 3.f;
    board.camera->nearClipPlane = 0.3f;
    board.camera->farClipPlane = 50.f;
    board.camera->depth = 1.f;  // over the main camera's view

    GameObject* gridObject = GameObject::Create("BulletsGrid", board.root->transform());
    // The same pitch as the camera's lays the canvas flat and facing it: the canvas's local y
    // becomes world z, which is up on the screen.
    gridObject->transform()->SetLocalEulerAngles({90.f, 0.f, 0.f});
    gridObject->AddComponent<RectTransform>()->sizeDelta = {kColumns * kStep, kMaxRows * kStep};
    board.canvas = gridObject->AddComponent<Canvas>();
    board.canvas->renderMode = RenderMode::WorldSpace;
    board.canvas->worldCamera = board.camera;

    // A child of the root, not of the grid object, so bullets stand upright and do not inherit the
    // canvas's 90 degree tilt.
    board.bulletsHolder = GameObject::Create("BulletsHolder", board.root->transform());

    board.grid = gridObject->AddComponent<BulletsGrid>();
    board.grid->gridCamera = board.camera;
    board.grid->bulletsHolder = board.bulletsHolder;
    board.grid->cellPrefab = &CellTemplate();
    return board;
}

GameObject* BuildBulletsPool(Transform* parent) {
    GameObject* object = GameObject::Create("BulletsPool", parent);
    object->AddComponent<BulletsPool>();
    return object;
}

GameObject* BuildBulletsBin(Transform* parent, MissionsManager* missions, Vector2 anchor, Vector2 position) {
    Runtime::BuildScope scope(Runtime::Current());
    RectTransform* rect = Ui::MakeRect("BulletsBin", parent, position, {200.f, 200.f});
    // With both anchors on one point the bin keeps its 200 by 200 size on any screen, and the
    // position is an offset from that point.
    rect->anchorMin = rect->anchorMax = anchor;
    GameObject* root = rect->gameObject();
    root->AddComponent<Image>()->sprite = "bullets_bin";
    constexpr float kLidShut = 70.f, kLidOpen = 110.f;
    MakePicture("Lid", root->transform(), {200.f, 60.f}, "bullets_bin_lid", {0.f, kLidShut});

    auto* bin = root->AddComponent<BulletsBin>();
    bin->missionsManager = missions;
    bin->sellParticles = MakeParticles("SellParticles", root->transform(), 0.8f);

    // Opening lifts the lid and swells the bin a little while a bullet is dragged; closing undoes it.
    auto* animation = root->AddComponent<Animation>();
    // The closing clip mirrors the opening one, swapping start and end values, so a full open and
    // close returns to scale 1 and to the lid height set above. Neither is made the default clip,
    // so they are played by name.
    animation->AddClip(BinClip("BulletsBinEnable", 1.f, 1.15f, kLidShut, kLidOpen));
    animation->AddClip(BinClip("BulletsBinDisable", 1.15f, 1.f, kLidOpen, kLidShut));
    return root;
}

}  // namespace Tesslin::Scenes
