// The track of the gameplay scene and its templates, as a designer would set them up in the editor.
// Every length comes from TrackLayout.h; the values here are the looks, the weights and the brick
// templates' count.

#include "scenes/TrackScene.h"

#include <algorithm>
#include <memory>
#include <string>

#include "essentials/RotateAround.h"
#include "game/GlobalValues.h"
#include "grid/BulletsGrid.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/animation/AnimationClip.h"
#include "platform/engine/particles/ParticleSystem.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiFactory.h"
#include "run/Brick.h"
#include "run/BricksGrid.h"
#include "run/CashDrop.h"
#include "run/CloneBooster.h"
#include "run/EndWall.h"
#include "run/FireRateBooster.h"
#include "run/HexagonObstacle.h"
#include "run/SizeUpBooster.h"
#include "scenes/SceneShapes.h"
#include "scenes/TrackLayout.h"

namespace Tesslin::Scenes {

using namespace Engine;
namespace L = TrackLayout;

namespace {

// ---- editor values ----
// Bricks of 1 … 9 hit points: a column's average stays at 5 or below for every highest bullet (its
// bullets' points over its rows), so the generator's upper limit is the template count.
constexpr int32_t kBrickTemplates = 9;
// Booster weights: the fire-rate gate is the common one, a triple volley the rare prize.
constexpr int32_t kFireRateWeight = 50;
// The four weights add up to 100 (50 + 20 + 10 + 20), so each one reads as a percentage of the
// whole. Changing one shifts the share of all the others.
constexpr int32_t kDoubleCloneWeight = 20;
constexpr int32_t kTripleCloneWeight = 10;
constexpr int32_t kSizeUpWeight = 20;
// Numbers on the track read at the same pixel density as the board's labels.
constexpr float kTextPixelsPerUnit = 160.f;

// ---- looks ----
constexpr Color kTileColor{0.82f, 0.84f, 0.88f};
constexpr Color kGroundColor{0.74f, 0.77f, 0.82f};
constexpr Color kGiftColor{1.f, 0.78f, 0.2f};
constexpr Color kFinishColor{1.f, 1.f, 1.f};
constexpr Color kPostColor{0.2f, 0.2f, 0.25f};
constexpr Color kHexagonColor{0.55f, 0.3f, 0.85f};
constexpr Color kCoinColor{1.f, 0.84f, 0.f};
// The gate colours from here to the size-up one carry an alpha of 0.7, while the colours above
// leave alpha at its default.
constexpr Color kPositiveColor{0.2f, 0.8f, 0.35f, 0.7f};
constexpr Color kNegativeColor{0.9f, 0.2f, 0.2f, 0.7f};
constexpr Color kCloneColor{0.2f, 0.55f, 0.95f, 0.7f};
constexpr Color kSizeUpColor{0.75f, 0.35f, 0.95f, 0.7f};
constexpr Color kWallColor{0.3f, 0.3f, 0.35f};

// Light for one hit point, deep red for the most.
Color BrickColor(int32_t hp) {
    // Runs from 0 at one hit point to 1 at nine, so five points give t = 0.5 and the colour (0.70,
    // 0.45, 0.55). Hit points outside 1 … 9 would push the channels beyond that ramp, and a
    // template count of one would divide by zero.
    const float t = static_cast<float>(hp - 1) / static_cast<float>(kBrickTemplates - 1);
    return {0.45f + 0.5f * t, 0.75f - 0.6f * t, 0.95f - 0.8f * t};
}

// The returned object is switched off, so whoever keeps the pointer has to activate it when the
// effect is due.
GameObject* Particles(std::string name, Transform* parent, float duration) {
    GameObject* object = GameObject::Create(std::move(name), parent);
    object->AddComponent<ParticleSystem>()->duration = duration;
    object->SetActive(false);
    return object;
}

// A solid box standing on the object's origin: `size` wide, high and deep.
BoxCollider* StandingBox(GameObject* object, Vector3 size) {
    auto* box = object->AddComponent<BoxCollider>();
    box->size = size;
    // Raising the centre by half the height puts the bottom face at y = 0: a gate 1.2 high gets
    // its centre at 0.6 and spans 0 … 1.2. Callers therefore place objects by their foot, not by
    // their middle.
    box->center = {0.f, size.y / 2.f, 0.f};
    return box;
}

// A number on the track: a world-space canvas facing the carrier, with one label. With no camera of
// its own the canvas is seen through the main camera.
Text* WorldLabel(const std::string& name, Transform* parent, Vector3 at, Vector2 size, const std::string& text) {
    GameObject* canvasObject = GameObject::Create(name + "Canvas", parent);
    canvasObject->transform()->localPosition = at;
    canvasObject->AddComponent<RectTransform>()->sizeDelta = size;
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->renderMode = RenderMode::WorldSpace;
    // The font size follows from the label's height in world units: 0.5 high gives 0.5 × 160 = 80.
    // The cast drops any fraction.
    return Ui::MakeText(name, canvasObject->transform(), {0.f, 0.f}, size, text,
                        static_cast<int>(size.y * kTextPixelsPerUnit));
}

std::shared_ptr<const AnimationClip> PopClip() {
    // Built on the first call and then shared as a const object by every label, so a change to the
    // keys shows on the boosters and the hexagons alike.
    static const std::shared_ptr<const AnimationClip> clip = [] {
        auto made = std::make_shared<AnimationClip>("TextPop", 0.2f);
        // The scale peaks at 1.35 after 0.08 s and is back at one when the clip ends, so a
        // finished pop leaves the label at its normal size.
        made->Animate("", AnimatedProperty::LocalScale,
                      {{0.f, Vector3::One()}, {0.08f, Vector3::One() * 1.35f}, {0.2f, Vector3::One()}});
        return made;
    }();
    return clip;
}

Animation* PopAnimation(GameObject* on) {
    auto* animation = on->AddComponent<Animation>();
    animation->AddClip(PopClip());
    // Must be the same text as the name given to the clip in PopClip, since the component refers
    // to its clip by name.
    animation->clip = "TextPop";
    return animation;
}

// ---- bricks and tiles ----

GameObject* BuildBrick(int32_t hp, Transform* parent) {
    // The hit points decide the name, the component's value and the colour together, so a brick's
    // look cannot drift from its strength.
    GameObject* root = GameObject::Create("Brick (" + std::to_string(hp) + ")", parent);
    auto* brick = root->AddComponent<Brick>();
    brick->hp = hp;
    brick->isBrick = true;
    // Unit shapes standing on the origin: the generator scales the whole brick by its cellSize.
    brick->m_mesh =
        Shape("Mesh", root->transform(), PrimitiveType::Box, BrickColor(hp), {0.f, 0.5f, 0.f}, Vector3::One());
    // The gift box takes the same place as the mesh but is a tenth smaller, and it starts hidden.
    // The brick keeps a pointer to each of them.
    GameObject* gift =
        Shape("Gift", root->transform(), PrimitiveType::Box, kGiftColor, {0.f, 0.5f, 0.f}, Vector3::One() * 0.9f);
    // Being a child of the gift, the ribbon is hidden and shown with it. It is slightly larger
    // than one in height and depth so that it stands out from the gift's faces instead of lying
    // inside them.
    Shape("Ribbon", gift->transform(), PrimitiveType::Box, Color{0.9f, 0.15f, 0.3f}, {}, {0.2f, 1.05f, 1.05f});
    gift->SetActive(false);
    brick->m_gift = gift;
    brick->m_collider = StandingBox(root, Vector3::One());
    brick->giftParticles = Particles("GiftParticles", root->transform(), 0.8f);
    brick->destroyParticles = Particles("DestroyParticles", root->transform(), 0.6f);
    return root;
}

GameObject* BuildTile(Transform* parent) {
    // The tile's origin is its start: tile k covers k × length … (k + 1) × length.
    GameObject* root = GameObject::Create("PathTile", parent);
    // The box is centred half a thickness below zero, which brings its top face to y = 0, the
    // track's surface, and half a length forward, so that it begins at the tile's origin.
    Shape("Mesh", root->transform(), PrimitiveType::Box, kTileColor,
          {0.f, -L::kTileThickness / 2.f, L::kTileLength / 2.f}, {L::kTrackWidth, L::kTileThickness, L::kTileLength});
    return root;
}

// ---- boosters ----

GameObject* BoosterRoot(const std::string& name, Transform* parent) {
    // Holds what the booster kinds have in common: a root with one solid box of the gate's size.
    // The box sits on the same object as the booster component that the caller adds next.
    GameObject* root = GameObject::Create(name, parent);
    StandingBox(root, L::kBoosterGateSize);
    return root;
}

GameObject* Gate(const std::string& name, Transform* parent, Color color) {
    const Vector3 size = L::kBoosterGateSize;
    return Shape(name, parent, PrimitiveType::Box, color, {0.f, size.y / 2.f, 0.f}, size);
}

// The label sits at y = 1.2 × 0.6 = 0.72 and z = −0.1 − 0.02 = −0.12. That is the side the carrier
// comes from, and the 0.02 keeps the text clear of the gate's face.
Vector3 GateLabelAt() { return {0.f, L::kBoosterGateSize.y * 0.6f, -L::kBoosterGateSize.z / 2.f - 0.02f}; }
constexpr Vector2 kGateLabelSize{1.4f, 0.5f};

GameObject* BuildFireRateBooster(Transform* parent) {
    GameObject* root = BoosterRoot("FireRateBooster", parent);
    auto* booster = root->AddComponent<FireRateBooster>();
    booster->probability = kFireRateWeight;
    // Both gates have the same place and size, and neither is switched off here. The booster gets
    // a pointer to each so that it can tell a gain from a loss.
    booster->positiveGFX = Gate("Positive", root->transform(), kPositiveColor);
    booster->negativeGFX = Gate("Negative", root->transform(), kNegativeColor);
    Text* label = WorldLabel("ValueText", root->transform(), GateLabelAt(), kGateLabelSize, "+0");
    booster->valueText = label;
    booster->textPopAnimation = PopAnimation(label->gameObject());
    return root;
}

GameObject* BuildCloneBooster(int32_t clones, Transform* parent) {
    GameObject* root = BoosterRoot("CloneBooster", parent);
    auto* booster = root->AddComponent<CloneBooster>();
    booster->clones = clones;
    // Any count other than two gets the triple's weight, so a further clone count would need its
    // own case here and its own entry in BoosterKinds.
    booster->probability = clones == 2 ? kDoubleCloneWeight : kTripleCloneWeight;
    Gate("Gate", root->transform(), kCloneColor);
    WorldLabel("ClonesText", root->transform(), GateLabelAt(), kGateLabelSize, "x" + std::to_string(clones));
    // Small bullets circling over the gate, one per clone.
    GameObject* icon = GameObject::Create("Icon", root->transform());
    // The spheres are children of this object, so turning it about y carries them round its
    // middle, 0.3 above the gate's top edge.
    icon->transform()->localPosition = {0.f, L::kBoosterGateSize.y + 0.3f, 0.f};
    auto* spin = icon->AddComponent<Essentials::RotateAround>();
    spin->axis = Essentials::Axis::y;
    for (int32_t k = 0; k < clones; ++k) {
        // Spreads the spheres evenly about x = 0 in steps of 0.25: two stand at −0.125 and 0.125,
        // three at −0.25, 0 and 0.25.
        const float x = 0.25f * static_cast<float>(k) - 0.125f * static_cast<float>(clones - 1);
        Shape("Clone", icon->transform(), PrimitiveType::Sphere, kCloneColor, {x, 0.f, 0.f}, Vector3::One() * 0.18f);
    }
    return root;
}

GameObject* BuildSizeUpBooster(Transform* parent) {
    GameObject* root = BoosterRoot("SizeUpBooster", parent);
    root->AddComponent<SizeUpBooster>()->probability = kSizeUpWeight;
    Gate("Gate", root->transform(), kSizeUpColor);
    WorldLabel("SizeUpText", root->transform(), GateLabelAt(), kGateLabelSize, "SIZE UP");
    GameObject* icon = Shape("Icon", root->transform(), PrimitiveType::Sphere, kSizeUpColor,
                             {0.f, L::kBoosterGateSize.y + 0.35f, 0.f}, Vector3::One() * 0.4f);
    auto* spin = icon->AddComponent<Essentials::RotateAround>();
    spin->axis = Essentials::Axis::y;
    return root;
}

// ---- the next section ----

std::shared_ptr<const AnimationClip> CashDropClip() {
    static const std::shared_ptr<const AnimationClip> clip = [] {
        // The coins pop out of the broken hexagon and settle at a height the carrier drives through.
        auto made = std::make_shared<AnimationClip>("CashDrop", 0.5f);
        // The track is bound to the child by its name, so "Coins" has to match the object created
        // in BuildCashDrop. The scale overshoots to 1.2 halfway through and settles at one.
        made->Animate("Coins", AnimatedProperty::LocalScale,
                      {{0.f, Vector3{}}, {0.25f, Vector3::One() * 1.2f}, {0.5f, Vector3::One()}});
        // Axis 1 is the height; x and z stay as they are. The coins rise from 0.3 to 1 and come
        // down to rest at 0.5.
        made->AnimateAxis("Coins", AnimatedProperty::LocalPosition, 1, {{0.f, 0.3f}, {0.25f, 1.f}, {0.5f, 0.5f}});
        return made;
    }();
    return clip;
}

CashDrop* BuildCashDrop(Transform* parent) {
    GameObject* root = GameObject::Create("CashDrop", parent);
    auto* drop = root->AddComponent<CashDrop>();
    // Hidden at no size inside the hexagon until the drop's clip brings it out.
    GameObject* coins = GameObject::Create("Coins", root->transform());
    // Height 0.3 and scale zero are also the first keys of the CashDrop clip, so the coins do not
    // jump when it starts. Change both places together.
    coins->transform()->localPosition = {0.f, 0.3f, 0.f};
    coins->transform()->localScale = Vector3{};
    coins->AddComponent<Essentials::RotateAround>()->axis = Essentials::Axis::y;
    // The coins are 0.07 thick and stacked in steps of 0.09, which leaves a narrow gap between
    // them.
    for (int k = 0; k < 3; ++k)
        Shape("Coin", coins->transform(), PrimitiveType::Cylinder, kCoinColor,
              {0.f, 0.09f * static_cast<float>(k), 0.f}, {0.45f, 0.07f, 0.45f});
    drop->m_mesh = coins;
    auto* animation = root->AddComponent<Animation>();
    animation->AddClip(CashDropClip());
    animation->clip = "CashDrop";
    drop->m_animation = animation;
    auto* box = StandingBox(root, {0.8f, 1.2f, 0.8f});
    // The coins share their place with the standing hexagon. With this box enabled from the start,
    // a mover could touch the drop while the hexagon is still whole.
    box->SetEnabled(false);
    drop->m_collider = box;
    drop->collectParticle = Particles("CollectParticle", root->transform(), 0.6f);
    return drop;
}

// A hexagon and the coins it leaves, side by side under one slot, so that the coins and the burst
// stay when the hexagon's own object is switched off.
void BuildHexagonSlot(const std::string& name, Transform* parent, Vector3 at, int32_t hp) {
    GameObject* slot = GameObject::Create(name, parent);
    slot->transform()->localPosition = at;
    // Made before the hexagon, which is given a pointer to it below.
    CashDrop* drop = BuildCashDrop(slot->transform());

    GameObject* object = GameObject::Create("Hexagon", slot->transform());
    auto* hexagon = object->AddComponent<HexagonObstacle>();
    // The same number goes into the label's text further down, so the first figure shown is the
    // true strength.
    hexagon->hp = hp;
    const float d = L::kHexagonDiameter, h = L::kHexagonHeight;
    Shape("Mesh", object->transform(), PrimitiveType::HexagonalPrism, kHexagonColor, {0.f, h / 2.f, 0.f}, {d, h, d});
    StandingBox(object, {d, h, d});
    Text* label = WorldLabel("ValueText", object->transform(), {0.f, h / 2.f, -d / 2.f - 0.02f}, {1.f, 0.45f},
                             std::to_string(hp));
    hexagon->valueText = label;
    hexagon->textPopAnimation = PopAnimation(label->gameObject());
    hexagon->cashDrop = drop;
    hexagon->destroyParticles = Particles("HexagonBurst", slot->transform(), 0.7f);
}

std::shared_ptr<const AnimationClip> ShudderClip() {
    static const std::shared_ptr<const AnimationClip> clip = [] {
        auto made = std::make_shared<AnimationClip>("Shudder", 0.15f);
        // Moves the mesh alone, 0.04 to either side along x and back to zero, so the wall's root
        // and its collider stay still while the picture shakes.
        made->AnimateAxis("Mesh", AnimatedProperty::LocalPosition, 0,
                          {{0.f, 0.f}, {0.05f, 0.04f}, {0.1f, -0.04f}, {0.15f, 0.f}});
        return made;
    }();
    return clip;
}

GameObject* BuildEndWall(Transform* parent) {
    GameObject* root = GameObject::Create("EndWall", parent);
    root->transform()->localPosition = {0.f, 0.f, L::kEndWallZ};
    auto* wall = root->AddComponent<EndWall>();
    const Vector3 size = L::kEndWallSize;
    Shape("Mesh", root->transform(), PrimitiveType::Box, kWallColor, {0.f, size.y / 2.f, 0.f}, size);
    StandingBox(root, size);
    auto* animation = root->AddComponent<Animation>();
    animation->AddClip(ShudderClip());
    animation->clip = "Shudder";
    wall->hitAnimation = animation;
    return root;
}

// Returns the section and also fills the track's booster places, end wall and end model place. The
// places are appended, so the track passed in must not hold any yet.
GameObject* BuildNextSection(Transform* parent, TrackObjects& track) {
    GameObject* section = GameObject::Create("NextSection", parent);
    Transform* on = section->transform();
    // The ground runs from the section's origin to its full length: the wall stands at 7 + 8 × 8 +
    // 2 = 73, the end model at 75.5 and the ground ends at 78.5.
    Shape("Ground", on, PrimitiveType::Box, kGroundColor, {0.f, -L::kTileThickness / 2.f, L::kNextSectionLength / 2.f},
          {L::kTrackWidth, L::kTileThickness, L::kNextSectionLength});
    for (int32_t row = 0; row < L::kHexagonRows; ++row) {
        const float z = L::kFirstHexagonRowZ + L::kHexagonRowStep * static_cast<float>(row);
        const int32_t base = L::kHexagonRowHP[static_cast<std::size_t>(row)];
        for (std::size_t column = 0; column < L::kHexagonColumnsX.size(); ++column) {
            const bool middle = column == L::kHexagonColumnsX.size() / 2;
            // Whole-number arithmetic, multiplied before it is divided: a base of 45 gives 45 +
            // 2250 / 100 = 67, with the half dropped. Dividing 50 by 100 first would make the
            // bonus zero.
            const int32_t hp = middle ? base + base * L::kMiddleHexagonBonusPercent / 100 : base;
            BuildHexagonSlot("HexagonSlot" + std::to_string(row) + "_" + std::to_string(column), on,
                             {L::kHexagonColumnsX[column], 0.f, z}, hp);
        }
    }
    // One place before the first row, then one between every two rows, on alternating sides.
    for (int32_t k = 0; k < L::kHexagonRows; ++k) {
        // Half a step before row k: place 0 is at 7 − 4 = 3, place 1 at 11 and the last at 59,
        // ahead of the final row at 63. No place follows the last row.
        const float z = L::kFirstHexagonRowZ + L::kHexagonRowStep * (static_cast<float>(k) - 0.5f);
        GameObject* place = GameObject::Create("BoosterPlace" + std::to_string(k), on);
        // A gate 1.6 wide centred on 0.875 covers x = 0.075 … 1.675, so it stays on its own half
        // of the track and leaves the other half open.
        place->transform()->localPosition = {k % 2 == 0 ? L::kBoosterSide : -L::kBoosterSide, 0.f, z};
        track.boosterPositions.emplace_back(place->transform());
    }
    track.endWall = BuildEndWall(on);
    GameObject* endPlace = GameObject::Create("EndModelPlace", on);
    endPlace->transform()->localPosition = {0.f, 0.f, L::kEndModelZ};
    track.endModelPlace = endPlace->transform();
    return section;
}

GameObject* BuildFinishLine(Transform* parent) {
    GameObject* finish = GameObject::Create("FinishLine", parent);
    // The tag is on the object that also carries the collider, so a contact with the box leads
    // straight to the tagged object.
    finish->tag = GlobalValues::FINISH_LINE_TAG;
    const Vector3 size = L::kFinishLineSize;
    Shape("Stripe", finish->transform(), PrimitiveType::Box, kFinishColor, {0.f, 0.01f, 0.f}, {size.x, 0.02f, 0.4f});
    // Puts a post on each edge of the track, at x = −2 and x = 2.
    for (float side : {-1.f, 1.f})
        Shape("Post", finish->transform(), PrimitiveType::Cylinder, kPostColor,
              {side * size.x / 2.f, size.y / 2.f, 0.f}, {0.12f, size.y, 0.12f});
    // The box is as wide as the track, so nothing that keeps to the track can pass beside it.
    StandingBox(finish, size);
    return finish;
}

}  // namespace

const std::vector<const Template*>& BrickTemplates() {
    // Each template is allocated on its own and kept for the rest of the program, so the plain
    // pointers handed out below stay valid. Entry i builds the brick with i + 1 hit points, and
    // that order must be kept.
    static const std::vector<std::unique_ptr<Template>> owned = [] {
        std::vector<std::unique_ptr<Template>> made;
        for (int32_t hp = 1; hp <= kBrickTemplates; ++hp)
            made.push_back(std::make_unique<Template>(Template{
                "Brick (" + std::to_string(hp) + ")", [hp](Transform* parent) { return BuildBrick(hp, parent); }}));
        return made;
    }();
    // Initialized after the owning list, because it takes its pointers from there.
    static const std::vector<const Template*> templates = [] {
        std::vector<const Template*> out;
        for (const auto& t : owned)
            out.push_back(t.get());
        return out;
    }();
    return templates;
}

const Template& TileTemplate() {
    // Static because BuildTrack stores its address in the grid, which goes on using it after this
    // call.
    static const Template tile{"PathTile", [](Transform* parent) { return BuildTile(parent); }};
    return tile;
}

const std::vector<BoosterPrefab>& BoosterKinds() {
    // The templates are static since the list below keeps their addresses.
    static const Template fireRate{"FireRateBooster", [](Transform* p) { return BuildFireRateBooster(p); }};
    static const Template doubleClone{"CloneBooster x2", [](Transform* p) { return BuildCloneBooster(2, p); }};
    static const Template tripleClone{"CloneBooster x3", [](Transform* p) { return BuildCloneBooster(3, p); }};
    static const Template sizeUp{"SizeUpBooster", [](Transform* p) { return BuildSizeUpBooster(p); }};
    // The weights are the templates' own `probability`, written once for both.
    static const std::vector<BoosterPrefab> kinds = {{&fireRate, kFireRateWeight},
                                                     {&doubleClone, kDoubleCloneWeight},
                                                     {&tripleClone, kTripleCloneWeight},
                                                     {&sizeUp, kSizeUpWeight}};
    return kinds;
}

TrackObjects BuildTrack(BulletsGrid* board) {
    TrackObjects track;
    track.root = GameObject::Create("Track");
    Transform* on = track.root->transform();

    track.bricksSection = GameObject::Create("BricksSection", on);
    track.bricksSection->transform()->localPosition = {0.f, 0.f, L::kBricksSectionZ};
    Transform* section = track.bricksSection->transform();
    GameObject* gridObject = GameObject::Create("BricksGrid", section);
    GameObject* bricks = GameObject::Create("Bricks", section);
    // Row 0 ends up at z = 2 + 3.5 + 0.35 = 5.85 on the track, the middle of the first row of a
    // tile that starts at 5.5.
    bricks->transform()->localPosition = {0.f, 0.f, L::kBricksParentZ};
    // The finish line is a child of the brick section, while the next section hangs from the
    // track's root. Their z values are therefore measured from origins 2 apart, as the last lines
    // of this function show.
    track.finishLine = BuildFinishLine(section);
    track.nextSection = BuildNextSection(on, track);

    // Set up after the finish line and the next section exist, since the grid is handed pointers
    // to both.
    auto* grid = gridObject->AddComponent<BricksGrid>();
    grid->cellSize = L::kBrickCellSize;
    grid->spacing = L::kBrickSpacing;
    grid->cellsPerTile = L::kCellsPerTile;
    grid->tileLength = L::kTileLength;
    grid->bulletsGrid = board;
    grid->brickPrefabs = BrickTemplates();
    grid->tilePrefab = &TileTemplate();
    grid->finishLine = track.finishLine;
    grid->nextSection = track.nextSection;
    grid->bricksParent = bricks;
    grid->bricksSection = track.bricksSection;
    track.bricksGrid = grid;

    // Until Shoot generates the section, the finish line and the next section stand where the
    // fewest rows (a board of low bullets) put them.
    const int32_t tiles = 10 / L::kCellsPerTile;
    // Ten rows fill 10 / 5 = 2 tiles, so z = 3.5 × 3 + 1.75 = 12.25 within the brick section: the
    // middle of the tile length that follows the last bricks.
    track.finishLine->transform()->localPosition = {
        0.f, 0.f, L::kTileLength * static_cast<float>(tiles + 1) + L::kTileLength / 2.f};
    // Gives z = 2 + 3.5 × 4 = 16 on the track, one tile length beyond the end of the second tile.
    // The section's offset is added here because this object is not its child.
    track.nextSection->transform()->localPosition = {
        0.f, 0.f, L::kBricksSectionZ + L::kTileLength * static_cast<float>(tiles + 2)};
    return track;
}

}  // namespace Tesslin::Scenes
