/*
 * Checks rectangle layout, canvas scaling, screen positions and button taps by building small
 * scenes and comparing what the engine computes with numbers worked out by hand. A test either
 * calls Launch and makes its objects afterwards, or assigns `build` first and lets Launch run it,
 * so pointers filled in by `build` are null until then. Later changes reach the layout through
 * ForceUpdate, a frame run by Frames(1), or the read itself. Component fields are also read and
 * written by name, through the Inspect method with which a component describes itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/Inspector.h"
#include "support/UiFixture.h"

namespace EngineTest {
namespace {

using ::testing::ElementsAre;

// Compares the four numbers one by one, so a failure shows which of them is off, and `what` tells
// which table row it came from. The canvas scaling test passes a wider tolerance, since its
// expected values are divided by a rounded scale.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.width, expected.width, tolerance) << what;
    EXPECT_NEAR(actual.height, expected.height, tolerance) << what;
}

// Lets the component describe itself to an inspector that looks for one name among its fields,
// leaving operations out. The Prop stays tied to the component, as writing through it changes the
// member, so use it only while the component lives.
std::optional<Prop> FieldOf(Component& component, std::string_view name) {
    FindInspector find(name, /*fields=*/true, /*operations=*/false);
    component.Inspect(find);
    return find.field;
}

class LayoutTest : public UiTest {};

// The size is the parent's size times the anchor span, plus sizeDelta; the rectangle starts at
// minus pivot times size; the pivot lands between the anchors, at the fraction the pivot gives,
// plus anchoredPosition. In the last case the anchors span half of 400, so the width is 200 + 10 =
// 210. They run from -100 to 100 in x, where pivot 0 picks -100 and 3 more gives -97; in y, pivot
// 1 picks 100 and -4 gives 96.
TEST_F(LayoutTest, AnchorsPivotAndSizePlaceTheRectangleInItsParent) {
    struct Case {
        const char* name;
        // Moves the origin that localPosition is measured from: with this pivot at the parent's
        // bottom left, the parent's centre lies at (200, 100) instead of (0, 0).
        Vector2 parentPivot;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
        Vector2 localPosition;  // where the pivot lands in the parent's space
        Rect rect;              // in the element's own space
    };
    // The parent is 400 × 200.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100.f, 50.f},
         {0.f, 0.f},
         {0.f, 0.f},
         {-50.f, -25.f, 100.f, 50.f}},
        {"bottom left corner",
         {0.5f, 0.5f},
         {0.f, 0.f},
         {0.f, 0.f},
         {0.f, 0.f},
         {100.f, 50.f},
         {10.f, 20.f},
         {-190.f, -80.f},
         {0.f, 0.f, 100.f, 50.f}},
        {"top right corner",
         {0.5f, 0.5f},
         {1.f, 1.f},
         {1.f, 1.f},
         {1.f, 1.f},
         {60.f, 40.f},
         {-10.f, -10.f},
         {190.f, 90.f},
         {-60.f, -40.f, 60.f, 40.f}},
        {"stretched with a margin",
         {0.5f, 0.5f},
         {0.f, 0.f},
         {1.f, 1.f},
         {0.5f, 0.5f},
         {-20.f, -20.f},
         {0.f, 0.f},
         {0.f, 0.f},
         {-190.f, -90.f, 380.f, 180.f}},
        {"a bar along the middle",
         {0.5f, 0.5f},
         {0.f, 0.5f},
         {1.f, 0.5f},
         {0.5f, 0.f},
         {0.f, 30.f},
         {0.f, 5.f},
         {0.f, 5.f},
         {-200.f, 0.f, 400.f, 30.f}},
        {"parent pivot at its corner",
         {0.f, 0.f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100.f, 50.f},
         {0.f, 0.f},
         {200.f, 100.f},
         {-50.f, -25.f, 100.f, 50.f}},
        {"stretched, pivot off centre",
         {0.5f, 0.5f},
         {0.25f, 0.f},
         {0.75f, 1.f},
         {0.f, 1.f},
         {10.f, 0.f},
         {3.f, -4.f},
         {-97.f, 96.f},
         {0.f, -200.f, 210.f, 200.f}},
    };
    Launch();
    for (const Case& c : cases) {
        RectTransform* parent = MakeRect(std::string(c.name) + " parent", nullptr, {}, {400.f, 200.f});
        parent->pivot = c.parentPivot;
        RectTransform* child = MakeRect(c.name, parent->transform(), c.anchoredPosition, c.sizeDelta);
        child->anchorMin = c.anchorMin;
        child->anchorMax = c.anchorMax;
        child->pivot = c.pivot;
        // No ForceUpdate or frame comes between the writes above and these reads, so the new
        // anchors and pivot have to count as soon as the layout is read.
        ExpectRect(child->rect(), c.rect, c.name);
        EXPECT_NEAR(child->transform()->localPosition.x, c.localPosition.x, 1e-3f) << c.name;
        EXPECT_NEAR(child->transform()->localPosition.y, c.localPosition.y, 1e-3f) << c.name;
    }
}

TEST_F(LayoutTest, WorldCornersFollowTheParentsPlacementAndScale) {
    Launch();
    RectTransform* parent = MakeRect("panel", nullptr, {}, {400.f, 200.f});
    parent->transform()->localPosition = {1000.f, 500.f, 0.f};
    parent->transform()->localScale = {2.f, 2.f, 1.f};
    RectTransform* child = MakeRect("badge", parent->transform(), {-10.f, -10.f}, {60.f, 40.f});
    child->anchorMin = child->anchorMax = child->pivot = {1.f, 1.f};
    // Corners come in the order bottom left, top left, top right, bottom right. In the panel's
    // space the badge spans 130 to 190 by 50 to 90; doubled and moved by (1000, 500), that is 1260
    // to 1380 by 600 to 680.
    auto corners = child->GetWorldCorners();
    // The badge's top right sits 10 units in from the panel's top right, at twice the size.
    const Vector3 expected[] = {{1260.f, 600.f, 0.f}, {1260.f, 680.f, 0.f}, {1380.f, 680.f, 0.f}, {1380.f, 600.f, 0.f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(corners[static_cast<std::size_t>(i)].x, expected[i].x, 1e-3f) << "corner " << i;
        EXPECT_NEAR(corners[static_cast<std::size_t>(i)].y, expected[i].y, 1e-3f) << "corner " << i;
    }
}

TEST_F(LayoutTest, MovingTheTransformMovesTheAnchoredPositionAndResizingKeepsTheAnchor) {
    Launch();
    RectTransform* parent = MakeRect("panel", nullptr, {}, {400.f, 200.f});
    RectTransform* badge = MakeRect("badge", parent->transform(), {-10.f, -10.f}, {60.f, 40.f});
    badge->anchorMin = badge->anchorMax = badge->pivot = {1.f, 1.f};
    // Settles the badge at (190, 90) first, so that the write to localPosition below is a move
    // away from a known place.
    badge->ForceUpdate();

    // Game code (or a tween) moves the transform: the layout takes that as the new place.
    badge->transform()->localPosition = {150.f, 60.f, 0.f};
    // The panel's top right corner is at (200, 100) from its centre, so a pivot at (150, 60) is
    // (-50, -40) away from it.
    badge->ForceUpdate();
    EXPECT_EQ(badge->anchoredPosition, Vector2(-50.f, -40.f));

    // The parent grows: the badge stays at the same offset from its corner.
    parent->sizeDelta = {600.f, 300.f};
    // The corner moves to (300, 150), and adding the unchanged (-50, -40) gives (250, 110).
    Frames(1);
    EXPECT_EQ(badge->anchoredPosition, Vector2(-50.f, -40.f));
    EXPECT_NEAR(badge->transform()->localPosition.x, 250.f, 1e-3f);
    EXPECT_NEAR(badge->transform()->localPosition.y, 110.f, 1e-3f);

    // Moved to another parent with its world place kept, its anchoredPosition is measured there.
    RectTransform* other = MakeRect("other", nullptr, {}, {100.f, 100.f});
    other->transform()->localPosition = {1000.f, 0.f, 0.f};
    // Has to be read before SetParent, as it is the place the badge must keep. The other panel is
    // 100 units square around (1000, 0), so its top right corner is at (1050, 50) in the world,
    // which is what the checks subtract.
    Vector3 world = badge->transform()->position();
    badge->transform()->SetParent(other->transform());
    badge->ForceUpdate();
    EXPECT_NEAR(badge->transform()->position().x, world.x, 1e-3f);
    EXPECT_NEAR(badge->anchoredPosition.x, world.x - 1000.f - 50.f, 1e-3f);
    EXPECT_NEAR(badge->anchoredPosition.y, world.y - 50.f, 1e-3f);

    // SetSize works against the anchors: stretched horizontally, the delta is what goes beyond them.
    badge->anchorMin = {0.f, 1.f};
    // The anchors now span the parent's full width of 100, so a width of 80 needs a delta of 80 -
    // 100 = -20. Vertically they coincide, and the delta is the height itself.
    badge->SetSize({80.f, 30.f});
    EXPECT_EQ(badge->sizeDelta, Vector2(-20.f, 30.f));
    EXPECT_EQ(badge->size(), Vector2(80.f, 30.f));
}

TEST_F(LayoutTest, APositionedTemplateKeepsItsPlaceWhenItWakes) {
    // The grid builds a cell and places it by its transform before the cell wakes.
    RectTransform* cell = nullptr;
    build = [&] {
        MakeRect("board", nullptr, {}, {500.f, 500.f});
        cell = MakeRect("cell", GameObject::Find("board")->transform(), {}, {50.f, 50.f});
        // MakeRect was given a zero anchoredPosition, so the two places disagree until the cell
        // wakes. The transform has to win, or the cell would jump back to the board's centre.
        cell->transform()->localPosition = {120.f, -60.f, 0.f};
    };
    Launch();
    EXPECT_EQ(cell->anchoredPosition, Vector2(120.f, -60.f));
    EXPECT_EQ(cell->transform()->localPosition, Vector3(120.f, -60.f, 0.f));
}

TEST_F(LayoutTest, OverlayCanvasScalesWithTheScreenAgainstItsReferenceResolution) {
    struct Case {
        int width, height;
        float match;
        float scale;
    };
    // The reference is 1080 × 1920. Match 0 takes the width ratio and 1 the height ratio; between
    // them the ratios are blended as powers, not averaged. At 1080 × 2400 they are 1 and 1.25, so
    // match 0.5 gives √1.25 ≈ 1.118, where a plain average would give 1.125.
    const Case cases[] = {
        {1080, 1920, 0.f, 1.f},      {540, 960, 0.f, 0.5f},    {1440, 2560, 0.f, 4.f / 3.f},
        {1080, 2400, 0.f, 1.f},      {1080, 2400, 1.f, 1.25f}, {1080, 2400, 0.5f, std::sqrt(1.25f)},
        {720, 1920, 0.f, 2.f / 3.f},
    };
    Canvas* canvas = nullptr;
    RectTransform* corner = nullptr;
    build = [&] {
        canvas = MakeOverlayCanvas();
        corner = MakeRect("corner", canvas->transform(), {}, {100.f, 100.f});
        corner->anchorMin = corner->anchorMax = corner->pivot = {1.f, 1.f};
    };
    Launch();
    for (const Case& c : cases) {
        std::string what =
            std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(c.match);
        runtime->screenWidth = c.width;
        runtime->screenHeight = c.height;
        canvas->matchWidthOrHeight = c.match;
        // The screen size and match change between frames, and the elements are checked only after
        // a frame has run with them.
        Frames(1);
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << what;
        // The canvas covers the screen in reference pixels, and a corner element stays in the corner.
        ExpectRect(canvas->GetComponent<RectTransform>()->rect(),
                   {-0.5f * c.width / c.scale, -0.5f * c.height / c.scale, c.width / c.scale, c.height / c.scale}, what,
                   1e-2f);
        // At 540 × 960 the scale is 0.5: the canvas still measures 1080 × 1920 units, and the 100
        // unit corner covers 50 pixels, starting at (490, 910).
        float side = 100.f * c.scale;
        ExpectRect(*corner->ScreenRect(), {c.width - side, c.height - side, side, side}, what, 1e-2f);
    }
    // In this mode neither the screen nor the match counts: the last case would otherwise still
    // give 2/3.
    canvas->scaleMode = ScaleMode::ConstantPixelSize;
    canvas->constantScaleFactor = 2.f;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.f);
}

TEST_F(LayoutTest, WorldSpaceElementsAppearWhereTheirCameraSeesThem) {
    Board board;
    build = [&] { board = MakeBoard(5, 5); };
    Launch();
    for (auto [x, y] : {std::pair{0, 0}, std::pair{2, 2}, std::pair{4, 1}}) {
        RectTransform* rect = board.cell(x, y)->GetComponent<RectTransform>();
        // Index 2 is the middle of five, so cell (4, 1) lies at x = 2.2 and z = -1.1 with a step
        // of 1.1.
        Vector3 world = rect->transform()->position();
        // Rows run along +z on the board: the cell lies at (column step, 0, row step) in the world.
        EXPECT_NEAR(world.x, (x - 2) * 1.1f, 1e-4f);
        EXPECT_NEAR(world.z, (y - 2) * 1.1f, 1e-4f);
        // The same point is reached in two ways, by projecting the world position through the
        // camera and by asking the rectangle, and both must agree to a hundredth of a pixel.
        Vector3 seen = board.camera->WorldToScreenPoint(world);
        Vector2 centre = *rect->ScreenCenter();
        EXPECT_NEAR(centre.x, seen.x, 1e-2f);
        EXPECT_NEAR(centre.y, seen.y, 1e-2f);
        // The expected height works out to about 166.3 pixels, and half a pixel of difference is
        // allowed.
        Rect area = *rect->ScreenRect();
        EXPECT_TRUE(area.Contains(centre));
        // One world unit at 10 units below a 60° camera: 1920 / (2 · 10 · tan 30°) pixels.
        EXPECT_NEAR(area.height, 1920.f / (20.f * std::tan(Mathf::Deg2Rad * 30.f)), 0.5f);
    }
    // Higher rows are higher on the screen.
    EXPECT_GT(board.Centre(0, 1).y, board.Centre(0, 0).y);
    EXPECT_GT(board.Centre(1, 0).x, board.Centre(0, 0).x);
}

TEST_F(LayoutTest, ComponentsExposeTheirFieldsByName) {
    Image* image = nullptr;
    Button* button = nullptr;
    Text* label = nullptr;
    int calls = 0;
    build = [&] {
        Canvas* canvas = MakeOverlayCanvas();
        image = MakeImage("ring", canvas->transform(), {}, {50.f, 50.f});
        image->sprite = "Timer";
        button = MakeButton("play", canvas->transform(), {}, {50.f, 50.f}, "PlayBtn", [&] { ++calls; });
        button->onClick.AddListener("PlaySound", [] {});
        label = GameObject::Create("label", canvas->transform())->AddComponent<Text>();
        label->text = "LEVEL:01";
    };
    Launch();

    // Values outside 0 to 1 are clamped to the nearer end, which allows an exact comparison.
    image->SetFillAmount(1.4f);
    EXPECT_EQ(image->fillAmount(), 1.f);
    image->SetFillAmount(-0.01f);
    EXPECT_EQ(image->fillAmount(), 0.f);
    image->SetFillAmount(0.25f);
    EXPECT_EQ(FieldOf(*image, "fillAmount")->getNumber(), 0.25);
    EXPECT_EQ(FieldOf(*image, "sprite")->getText(), "Timer");
    // Flags are exposed as numbers, 1 for true and 0 for false; writing 0 to `interactable` below
    // relies on the same rule.
    EXPECT_EQ(FieldOf(*image, "raycastTarget")->getNumber(), 1.0);

    // The listeners appear as a list field whose elements are the names given to AddListener, in
    // the order they were added. The asserts come first because the lines below dereference the
    // elements.
    std::optional<Prop> operations = FieldOf(*button, "onClick");
    ASSERT_TRUE(operations);
    ASSERT_EQ(operations->size(), 2u);
    EXPECT_EQ(operations->element(0)->getText(), "PlayBtn");
    EXPECT_EQ(operations->element(1)->getText(), "PlaySound");
    FieldOf(*button, "interactable")->setNumber(0);
    EXPECT_FALSE(button->interactable);

    EXPECT_EQ(FieldOf(*label, "text")->getText(), "LEVEL:01");
    EXPECT_FALSE(label->raycastTarget) << "labels let taps through unless asked";
    EXPECT_TRUE(label->GetComponent<RectTransform>()) << "a graphic is always laid out as a rectangle";
}

class Target : public MonoBehaviour {
public:
    std::vector<int> stars;
    void Inspect(Inspector& in) override {
        // A listener finds the operation under this name, so the string has to match the one
        // passed to AddListener. Recording each argument shows both how often and in which order
        // it was called.
        in.Operation("RateUsStars", [this](int n) { stars.push_back(n); });
    }
};

TEST_F(LayoutTest, ButtonListenersCallOperationsByNameAndOnlyWhileInteractable) {
    Target* target = nullptr;
    Button* button = nullptr;
    CanvasGroup* group = nullptr;
    build = [&] {
        target = GameObject::Create("RateUs")->AddComponent<Target>();
        Canvas* canvas = MakeOverlayCanvas();
        group = canvas->gameObject()->AddComponent<CanvasGroup>();
        button = MakeImage("star", canvas->transform(), {}, {50.f, 50.f})->gameObject()->AddComponent<Button>();
        button->onClick.AddListener(target, "RateUsStars", 2);
        button->onClick.AddListener(target, "RateUsStars", 5);
    };
    Launch();
    // Without an argument, Calls matches on the name alone; with one, a listener must also hold
    // that same number.
    EXPECT_TRUE(button->onClick.Calls("RateUsStars"));
    EXPECT_TRUE(button->onClick.Calls("RateUsStars", 5));
    EXPECT_FALSE(button->onClick.Calls("RateUsStars", 3));
    button->Click();
    EXPECT_THAT(target->stars, ElementsAre(2, 5));

    // Each switch is put back before the next is tried, so every tap is blocked by one cause
    // alone: the button's own flag, the group above it, or the disabled component.
    button->interactable = false;
    button->Click();
    button->interactable = true;
    group->interactable = false;
    button->Click();
    group->interactable = true;
    button->SetEnabled(false);
    button->Click();
    EXPECT_THAT(target->stars, ElementsAre(2, 5));

    // A listener that changes the list changes the next tap, not the one running.
    button->SetEnabled(true);
    button->onClick.RemoveAllListeners();
    std::vector<std::string> ran;
    button->onClick.AddListener("First", [&] {
        ran.push_back("First");
        // Each tap adds another Second. The first tap runs First alone; the next runs First and
        // the one Second present when it began, although two are listed by its end.
        button->onClick.AddListener("Second", [&] { ran.push_back("Second"); });
    });
    button->Click();
    EXPECT_THAT(ran, ElementsAre("First"));
    button->Click();
    EXPECT_THAT(ran, ElementsAre("First", "First", "Second"));

    // A listener naming an operation its target lacks says so; one whose target is gone stays quiet.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(target, "RateUsStar", 1);
    button->Click();
    EXPECT_TRUE(log.Contains("Target.RateUsStar couldn't be called"));
    log.Clear();
    Destroy(target->gameObject());
    // Destroy takes effect by the end of the frame, so one has to pass before the tap. The
    // listener still refers to the target, and `target` must not be used from here on.
    Frames(1);
    button->Click();
    EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
}  // namespace EngineTest
