/*
 * Drives the UI event system with a simulated finger and checks who receives which event, what a
 * ray through a screen point hits, and whether a tap probe predicts what a real tap does. Tests
 * build canvases, launch, then press, move and release. Probe components write lines such as
 * "A.Down" to a shared journal, so the order of events is compared as text, while lastGesture()
 * tells how the latest press ended. The journal keeps growing within a test, so it has to be
 * cleared before a step that is checked on its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/UiFixture.h"

namespace EngineTest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class EventSystemTest : public UiTest {
protected:
    // The component must sit on an object with a RectTransform that has a screen centre, as both
    // results are dereferenced directly.
    static Vector2 CentreOf(Component* c) { return *c->GetComponent<RectTransform>()->ScreenCenter(); }
    // The probe goes on the same object as a 100 px image, which is what the ray hits. Cells
    // placed at -200 and 200 end at -150 and 150, so they do not overlap.
    static CellProbe* MakeCell(const std::string& name, Transform* parent, Vector2 position) {
        return MakeImage(name, parent, position, {100.f, 100.f})->gameObject()->AddComponent<CellProbe>();
    }
};

TEST_F(EventSystemTest, DropReachesTheObjectUnderTheFingerBeforeEndDragReachesTheOrigin) {
    CellProbe *a = nullptr, *b = nullptr;
    build = [&] {
        Canvas* canvas = MakeOverlayCanvas();
        a = MakeCell("A", canvas->transform(), {-200.f, 0.f});
        // CellProbe alone journals drags, drops and clicks. This second probe adds A's down and
        // up, so B, which lacks it, shows up with its drop only.
        a->gameObject()->AddComponent<UpDownProbe>();
        b = MakeCell("B", canvas->transform(), {200.f, 0.f});
    };
    Launch();
    Vector2 from = CentreOf(a);
    Press(from);
    MoveTo(from + Vector2{4.f, 0.f});
    EXPECT_THAT(Journal(), ElementsAre("A.Down")) << "4 px is no drag yet";
    MoveTo(from + Vector2{12.f, 0.f});
    EXPECT_EQ(a->beginDragFrame, runtime->clock.frameCount);
    EXPECT_EQ(a->firstDragFrame, a->beginDragFrame) << "begin-drag and the first drag come in one frame";
    MoveTo(CentreOf(b));
    // One drag for the move to 12 px and one for the move to B. Drags are counted on the probe and
    // leave no line in the journal.
    EXPECT_EQ(a->drags, 2);
    Release();
    // The origin gets its up first, then the target gets the drop, and end-drag closes the
    // gesture. A drop handler can therefore still rely on the drag being open.
    EXPECT_THAT(Journal(), ElementsAre("A.Down", "A.BeginDrag", "A.Up", "B.Drop(from A)", "A.EndDrag"));
    EXPECT_EQ(events().lastGesture().dropTarget, b->gameObject());
    EXPECT_EQ(events().lastGesture().clicked, nullptr);

    // A tap without movement: down, up, click, and nothing of dragging.
    Journal().clear();
    Tap(from);
    EXPECT_THAT(Journal(), ElementsAre("A.Down", "A.Up", "A.Click"));
    EXPECT_EQ(events().lastGesture().clicked, a->gameObject());
}

TEST_F(EventSystemTest, AClickNeedsTheSameObjectAndNoDragFromAnotherObject) {
    struct Case {
        const char* name;
        const char* target;
        Vector2 move;
        bool clicks;
        const char* dragBegins;  // the object whose drag begins, or null
    };
    // A drag begins at 10 px of straight distance: {7, 7} is the root of 98, about 9.9 px, and
    // stays a click, while {0, 10} lies exactly on the limit and drags. The targets are 200 px
    // wide, so a 40 px move stays on them and 150 px leaves them. A drag taken by another object,
    // the panel, costs the button its click; a cell that is its own drag origin keeps it.
    const Case cases[] = {
        {"button on a draggable panel, held still", "panelButton", {0.f, 0.f}, true, nullptr},
        {"button on a draggable panel, moved 6 px", "panelButton", {6.f, 0.f}, true, nullptr},
        {"button on a draggable panel, moved 9.9 px", "panelButton", {7.f, 7.f}, true, nullptr},
        {"button on a draggable panel, moved 10 px", "panelButton", {0.f, 10.f}, false, "panel"},
        {"button on a draggable panel, moved 40 px", "panelButton", {40.f, 0.f}, false, "panel"},
        {"button with nothing to drag, moved 40 px", "freeButton", {40.f, 0.f}, true, nullptr},
        {"button with nothing to drag, released off it", "freeButton", {150.f, 0.f}, false, nullptr},
        {"cell dragged from itself and let go on itself", "cell", {40.f, 0.f}, true, "cell"},
    };
    int panelClicks = 0, freeClicks = 0;
    Button *panelButton = nullptr, *freeButton = nullptr;
    CellProbe* cell = nullptr;
    build = [&] {
        Canvas* canvas = MakeOverlayCanvas();
        Image* panel = MakeImage("panel", canvas->transform(), {0.f, 0.f}, {600.f, 600.f});
        // The button below has no drag handler of its own, so a drag that starts on it goes to
        // this parent panel.
        panel->gameObject()->AddComponent<DragProbe>();
        panelButton =
            MakeButton("panelButton", panel->transform(), {}, {200.f, 200.f}, "PlayBtn", [&] { ++panelClicks; });
        // Placed beside the panel, not in it: the panel ends at -300 and this button starts at
        // -400. With no drag handler above it, however far the finger moves, no drag takes its
        // click away.
        freeButton = MakeButton("freeButton", canvas->transform(), {0.f, -500.f}, {200.f, 200.f}, "FreeBtn",
                                [&] { ++freeClicks; });
        cell = MakeImage("cell", canvas->transform(), {0.f, 500.f}, {200.f, 200.f})
                   ->gameObject()
                   ->AddComponent<CellProbe>();
    };
    Launch();
    for (const Case& c : cases) {
        Journal().clear();
        // All cases share one scene, so counters and journal start afresh for each.
        panelClicks = freeClicks = 0;
        Component* target = std::string(c.target) == "panelButton"  ? static_cast<Component*>(panelButton)
                            : std::string(c.target) == "freeButton" ? static_cast<Component*>(freeButton)
                                                                    : static_cast<Component*>(cell);
        Vector2 at = CentreOf(target);
        Press(at);
        MoveTo(at + c.move);
        Release();
        // Buttons report a click through their counters, the cell through the journal. The sum
        // must be exactly 1, so a double click would fail a case that expects a click.
        bool clicked = panelClicks + freeClicks == 1 || !JournalOf("cell.Click").empty();
        EXPECT_EQ(clicked, c.clicks) << c.name;
        EXPECT_EQ(events().lastGesture().clicked == target->gameObject(), c.clicks) << c.name;
        // Collecting the begin-drag lines of all objects shows who began a drag and also that
        // nobody else did.
        std::vector<std::string> drags;
        for (const std::string& line : Journal())
            if (line.ends_with(".BeginDrag")) drags.push_back(line);
        if (c.dragBegins) {
            EXPECT_THAT(drags, ElementsAre(std::string(c.dragBegins) + ".BeginDrag")) << c.name;
        } else {
            EXPECT_THAT(drags, IsEmpty()) << c.name;
        }
    }
}

TEST_F(EventSystemTest, DragThresholdCountsPixelsOfTheReferenceResolution) {
    struct Case {
        int width, height;
        float move;
        bool drags;
    };
    // The cases fit a limit of 10 px at 1080x1920 that scales with the screen. At 540x960 it is 5
    // px, between the 4 and 6 tried here; at 2160x3840 it is 20 px, between 15 and 21.
    const Case cases[] = {
        {1080, 1920, 8.f, false}, {1080, 1920, 10.f, true},  {540, 960, 4.f, false},
        {540, 960, 6.f, true},    {2160, 3840, 15.f, false}, {2160, 3840, 21.f, true},
    };
    Image* panel = nullptr;
    build = [&] {
        Canvas* canvas = MakeOverlayCanvas();
        panel = MakeImage("panel", canvas->transform(), {}, {600.f, 600.f});
        panel->gameObject()->AddComponent<DragProbe>();
    };
    Launch();
    for (const Case& c : cases) {
        std::string what =
            std::to_string(c.width) + "x" + std::to_string(c.height) + ", " + std::to_string(c.move) + " px";
        runtime->screenWidth = c.width;
        runtime->screenHeight = c.height;
        // Gives the canvas a frame to take up the new screen size before the panel's centre is
        // read.
        Frames(1);
        Journal().clear();
        Vector2 at = CentreOf(panel);
        Press(at);
        MoveTo(at + Vector2{0.f, c.move});
        // Asked while the finger is still down, because the release ends the drag.
        EXPECT_EQ(events().dragging(), c.drags) << what;
        Release();
        EXPECT_EQ(JournalOf("panel.BeginDrag").size(), c.drags ? 1u : 0u) << what;
    }
}

TEST_F(EventSystemTest, AHiddenCoveredOrInertButtonTakesNoTap) {
    struct Scene {
        Canvas* canvas;
        GameObject* panel;
        Button* button;
    };
    struct Case {
        const char* name;
        // Applied to a freshly built scene: a 200 px button in the middle of a 600 px panel on an
        // overlay canvas.
        std::function<void(Scene&)> change;
        TapVerdict verdict;
        // Name of the object expected on top of the button; null skips that check.
        const char* coveredBy = nullptr;
    };
    const Case cases[] = {
        {"in plain sight", [](Scene&) {}, TapVerdict::Reachable},
        {"its object inactive", [](Scene& s) { s.button->gameObject()->SetActive(false); }, TapVerdict::Hidden},
        {"its panel inactive", [](Scene& s) { s.panel->SetActive(false); }, TapVerdict::Hidden},
        {"its component disabled", [](Scene& s) { s.button->SetEnabled(false); }, TapVerdict::Hidden},
        {"not interactable", [](Scene& s) { s.button->interactable = false; }, TapVerdict::NotInteractable},
        {"in a group that does not interact",
         [](Scene& s) { s.panel->AddComponent<CanvasGroup>()->interactable = false; }, TapVerdict::NotInteractable},
        {"under a later sibling",
         [](Scene& s) {
             // Created after the button under the same parent, so it lies in front, and at 300 px
             // it hides the whole button.
             MakeImage("cover", s.panel->transform(), {}, {300.f, 300.f});
         },
         TapVerdict::Covered, "cover"},
        {"under a canvas sorted above",
         [](Scene&) {
             MakeImage("blocker", MakeOverlayCanvas("Popup", 1)->transform(), {}, {2000.f, 3000.f});
         },
         TapVerdict::Covered, "blocker"},
        {"under a later sibling that is no raycast target",
         [](Scene& s) {
             MakeImage("glass", s.panel->transform(), {}, {300.f, 300.f})->raycastTarget = false;
         },
         TapVerdict::Reachable},
        {"under a label",
         [](Scene& s) {
             MakeRect("caption", s.panel->transform(), {}, {300.f, 300.f})->gameObject()->AddComponent<Text>();
         },
         TapVerdict::Reachable},
        {"under a cover whose group lets rays through",
         [](Scene& s) {
             Image* cover = MakeImage("cover", s.panel->transform(), {}, {300.f, 300.f});
             // The image is still a raycast target, but its group does not block rays, so the ray
             // goes on to the button behind.
             cover->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
         },
         TapVerdict::Reachable},
        {"drawn by a child picture",
         [](Scene& s) {
             // The button's own image stops catching rays, so the hit lands on the child picture.
             // A tap on a child without a click handler still counts for the button above it.
             s.button->GetComponent<Image>()->raycastTarget = false;
             MakeImage("picture", s.button->transform(), {}, {100.f, 100.f});
         },
         TapVerdict::Reachable},
        {"over an earlier sibling",
         [](Scene& s) {
             // Index 0 moves it before the button among the siblings, so the button ends up in
             // front although it was made first.
             MakeImage("backdrop", s.panel->transform(), {}, {300.f, 300.f})->transform()->SetSiblingIndex(0);
         },
         TapVerdict::Reachable},
        {"over a canvas sorted below",
         [](Scene&) {
             MakeImage("floor", MakeOverlayCanvas("Below", -1)->transform(), {}, {2000.f, 3000.f});
         },
         TapVerdict::Reachable},
        {"under a button of its own",
         [](Scene& s) {
             // Unlike the plain picture, this child takes the click itself, so the outer button
             // counts as covered.
             MakeButton("inner", s.button->transform(), {}, {100.f, 100.f}, "Other", [] {});
         },
         TapVerdict::Covered, "inner"},
        {"in a disabled canvas", [](Scene& s) { s.canvas->SetEnabled(false); }, TapVerdict::NothingHit},
        {"off the screen",
         [](Scene& s) {
             // Half the screen is 540 px, so an offset of 2000 px puts the whole button outside.
             s.button->GetComponent<RectTransform>()->anchoredPosition = {2000.f, 0.f};
         },
         TapVerdict::OffScreen},
    };
    Launch();
    for (const Case& c : cases) {
        int clicks = 0;
        Scene scene;
        scene.canvas = MakeOverlayCanvas();
        scene.panel = MakeRect("panel", scene.canvas->transform(), {}, {600.f, 600.f})->gameObject();
        // "play" is the object's name, while "PlayBtn" is the name ProbeButton finds the button
        // by. The inner button of one case is called "Other" so that the look-up stays
        // unambiguous.
        scene.button = MakeButton("play", scene.panel->transform(), {}, {200.f, 200.f}, "PlayBtn", [&] { ++clicks; });
        c.change(scene);
        // Lets the change take effect before the probe and the tap look at the scene.
        Frames(1);

        TapProbe probe = events().ProbeButton("PlayBtn");
        EXPECT_EQ(probe.verdict, c.verdict) << c.name << ": " << probe.Describe();
        if (c.coveredBy) {
            EXPECT_EQ(NameOf(probe.topmost), c.coveredBy) << c.name;
        }
        // A finger at the button's place does what the probe says.
        Tap(*scene.button->GetComponent<RectTransform>()->ScreenCenter());
        EXPECT_EQ(clicks, c.verdict == TapVerdict::Reachable ? 1 : 0) << c.name;
        EXPECT_EQ(events().lastGesture().clicked == scene.button->gameObject(), c.verdict == TapVerdict::Reachable)
            << c.name;

        // Destroying the roots takes their children along. The frame that follows completes the
        // removal, so the next case starts with an empty scene and just one "PlayBtn".
        runtime->ForEachObject([](GameObject* o) {
            if (!o->transform()->parent()) Destroy(o);
        });
        Frames(1);
    }
    // The last case has been cleared away too, so no button of that name is left.
    EXPECT_EQ(events().ProbeButton("PlayBtn").verdict, TapVerdict::Missing);
}

TEST_F(EventSystemTest, DisabledHandlersReceiveNothing) {
    CellProbe *a = nullptr, *b = nullptr;
    build = [&] {
        Canvas* canvas = MakeOverlayCanvas();
        a = MakeCell("A", canvas->transform(), {-200.f, 0.f});
        b = MakeCell("B", canvas->transform(), {200.f, 0.f});
    };
    Launch();
    a->SetEnabled(false);
    Drag(CentreOf(a), CentreOf(b));
    // A disabled probe gets no click either, so the journal stays empty after both gestures.
    Tap(CentreOf(a));
    EXPECT_THAT(Journal(), IsEmpty()) << "no drag starts, so there is nothing to drop";

    // Switched off in the middle of a drag, the origin gets no end-drag, while the drop still lands.
    a->SetEnabled(true);
    Press(CentreOf(a));
    // One long move passes the drag threshold at once, so A has already begun its drag when it is
    // switched off.
    MoveTo(CentreOf(b));
    a->SetEnabled(false);
    Release();
    EXPECT_THAT(Journal(), ElementsAre("A.BeginDrag", "B.Drop(from A)"));
}

TEST_F(EventSystemTest, RaycastAllSortsOverlaysOverWorldSpaceAndByOrderAndHierarchy) {
    Board board;
    build = [&] {
        board = MakeBoard(5, 5);
        Canvas* low = MakeOverlayCanvas("Low", 0);
        Image* back = MakeImage("back", low->transform(), {}, {100.f, 100.f});
        MakeImage("inner", back->transform(), {}, {50.f, 50.f});
        MakeImage("front", low->transform(), {}, {100.f, 100.f});
        GameObject* nested = MakeRect("nested", low->transform(), {}, {100.f, 100.f})->gameObject();
        auto* popup = nested->AddComponent<Canvas>();
        // Lets the nested canvas sort by its own order of 5. Without it the popup would be sorted
        // along with Low, behind the canvas of order 3.
        popup->overrideSorting = true;
        popup->sortingOrder = 5;
        MakeImage("popup", nested->transform(), {}, {20.f, 20.f});
        MakeImage("top", MakeOverlayCanvas("High", 3)->transform(), {}, {100.f, 100.f});
    };
    Launch();
    // The middle of the screen: the board's middle cell under every overlay.
    std::vector<std::string> names;
    for (const RaycastResult& hit : events().RaycastAll({540.f, 960.f}))
        names.push_back(hit.gameObject->name);
    // Canvases come by falling order: 5, 3, then 0. Within Low the object drawn last comes first,
    // so front precedes back, and inner precedes its parent back. The world-space cell follows all
    // overlays.
    EXPECT_THAT(names, ElementsAre("popup", "top", "front", "inner", "back", "cell(2,2)"));
    EXPECT_EQ(events().RaycastAll({540.f, 960.f}).back().eventCamera.Get(), board.camera);
    // The single raycast returns the same object that heads the full list.
    EXPECT_EQ(events().Raycast({540.f, 960.f})->name, "popup");
}

TEST_F(EventSystemTest, CellsOfAWorldSpaceBoardDragDropAndClickThroughTheirOwnCamera) {
    Board board;
    Image* panel = nullptr;
    build = [&] {
        board = MakeBoard(5, 5);
        // A bar of the overlay across the bottom of the screen, over the board's first row.
        Canvas* hud = MakeOverlayCanvas("Hud");
        panel = MakeImage("bar", hud->transform(), {}, {1080.f, 100.f});
        // The anchored position counts from the middle of the screen, 960 px up, while Centre
        // gives screen pixels. A row at 300 px, say, would need -660.
        panel->GetComponent<RectTransform>()->anchoredPosition = {0.f, board.Centre(1, 0).y - 960.f};
    };
    Launch();
    ASSERT_EQ(Camera::main(), nullptr) << "the board's camera is its own, not the main camera";
    // Starts at row 1, because row 0 lies under the bar and is checked separately below.
    for (int y = 1; y < 5; ++y)
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(events().Raycast(board.Centre(x, y)), board.cell(x, y)->gameObject()) << x << "," << y;
            EXPECT_TRUE(events().ProbeTap(*board.cell(x, y)->gameObject()).reachable()) << x << "," << y;
        }
    TapProbe covered = events().ProbeTap(*board.cell(1, 0)->gameObject());
    EXPECT_EQ(covered.verdict, TapVerdict::Covered);
    EXPECT_EQ(covered.topmost, panel->gameObject());

    Drag(board.Centre(0, 1), board.Centre(3, 2), 8);
    EXPECT_THAT(Journal(), ElementsAre("cell(0,1).BeginDrag", "cell(3,2).Drop(from cell(0,1))", "cell(0,1).EndDrag"));
    const PointerGesture& drag = events().lastGesture();
    EXPECT_EQ(drag.dragOrigin, board.cell(0, 1)->gameObject());
    EXPECT_EQ(drag.dropTarget, board.cell(3, 2)->gameObject());
    EXPECT_TRUE(drag.released);

    Journal().clear();
    Tap(board.Centre(4, 4));
    Tap(board.Centre(1, 0));  // lands on the bar
    EXPECT_THAT(Journal(), ElementsAre("cell(4,4).Click"));
    // The press remembers what it hit even when that object handles no click, which tells a tap on
    // the bar from one that hit nothing.
    EXPECT_EQ(events().lastGesture().pressHit, panel->gameObject());
    EXPECT_EQ(events().lastGesture().clicked, nullptr);

    // Between the cells there is nothing to hit.
    Vector2 gap = (board.Centre(2, 2) + board.Centre(3, 2)) * 0.5f;
    EXPECT_EQ(events().Raycast(gap), nullptr);
}

}  // namespace
}  // namespace EngineTest
