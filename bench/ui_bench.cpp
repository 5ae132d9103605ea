// The event system's cost per frame: raycasts over an interface of 200 elements (half on overlay
// canvases, half on a world-space board seen by its own camera), and whole frames of a finger
// pressing and dragging. Heap allocations per iteration are counted to show that the steady state
// of the raycast path allocates nothing.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/host/AllocationCounter.h"

namespace {

using namespace Engine;

// Stands for a board cell that can be dragged, dropped on and clicked. Its handlers just count, so
// the time measured is the event system's own dispatch and not the work of a receiver.
class Cell : public Component,
             public IBeginDragHandler,
             public IDragHandler,
             public IEndDragHandler,
             public IDropHandler,
             public IPointerClickHandler {
public:
    int events = 0;
    void OnBeginDrag(PointerEventData&) override { ++events; }
    void OnDrag(PointerEventData&) override { ++events; }
    void OnEndDrag(PointerEventData&) override { ++events; }
    void OnDrop(PointerEventData&) override { ++events; }
    void OnPointerClick(PointerEventData&) override { ++events; }
};

RectTransform* Rect(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
    auto* rect = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
}

// 100 overlay elements: two canvases of five panels, each with a background, a button with a label
// and seven icons; and a 10 × 10 board of cells on a world-space canvas.
struct Interface {
    // Declared before runtime, which is built from it, so that it is destroyed after it.
    SceneRegistry scenes;
    std::unique_ptr<Runtime> runtime;
    // Screen points taken once from the laid-out interface, so that no benchmark pays for looking
    // them up.
    Vector2 cellA, cellB, overlayPoint;

    Interface() {
        // The builder keeps this, so an Interface has to stay at its address while the scene can
        // still be loaded.
        scenes.Add(0, "Bench", [this] { Build(); });
        runtime = std::make_unique<Runtime>(scenes);
        runtime->LoadScene(0);
        // One frame runs before any position is read, so the points come from an interface that
        // has already been through a frame.
        runtime->Frame(1.f / 60.f);
        auto& events = EventSystem::Of(*runtime);
        cellA = *GameObject::Find("Board/cell 2 3")->GetComponent<RectTransform>()->ScreenCenter();
        cellB = *GameObject::Find("Board/cell 7 6")->GetComponent<RectTransform>()->ScreenCenter();
        overlayPoint = *GameObject::Find("Hud 1/panel 2/button")->GetComponent<RectTransform>()->ScreenCenter();
        // Two canvases of five panels with ten graphics each make 100, and the 10 × 10 board makes
        // another 100. Another total would make the timings incomparable, so the program stops.
        if (events.graphicCount() != 200) std::abort();
    }

    void Build() {
        for (int c = 0; c < 2; ++c) {
            GameObject* root = GameObject::Create("Hud " + std::to_string(c));
            root->AddComponent<RectTransform>();
            root->AddComponent<Canvas>()->sortingOrder = c;
            for (int p = 0; p < 5; ++p) {
                // Panels are 140 wide at steps of 150 and 280 high in rows 300 apart, so none
                // overlaps another and a point meets the graphics of one panel at most.
                RectTransform* panel = Rect("panel " + std::to_string(p), root->transform(),
                                            {-300.f + 150.f * p, -600.f + 300.f * c}, {140.f, 280.f});
                panel->gameObject()->AddComponent<Image>();
                RectTransform* button = Rect("button", panel->transform(), {0.f, 80.f}, {120.f, 60.f});
                button->gameObject()->AddComponent<Image>();
                button->gameObject()->AddComponent<Button>()->onClick.AddListener("Play", [] {});
                // The label has its button's size and takes raycasts itself, so the button's
                // centre lies on three graphics: label, button and panel.
                Rect("label", button->transform(), {}, {120.f, 60.f})
                    ->gameObject()
                    ->AddComponent<Text>()
                    ->raycastTarget = true;
                for (int i = 0; i < 7; ++i)
                    Rect("icon", panel->transform(), {-50.f + 16.f * i, -60.f}, {14.f, 14.f})
                        ->gameObject()
                        ->AddComponent<Image>();
            }
        }
        // Camera and board are both turned 90 degrees about x: the camera looks straight down from
        // height 14 at a board lying flat beneath it.
        GameObject* eye = GameObject::Create("BoardCamera");
        eye->transform()->localPosition = {0.f, 14.f, 0.f};
        eye->transform()->SetLocalEulerAngles({90.f, 0.f, 0.f});
        auto* camera = eye->AddComponent<Camera>();
        GameObject* board = GameObject::Create("Board");
        board->transform()->SetLocalEulerAngles({90.f, 0.f, 0.f});
        board->AddComponent<RectTransform>()->sizeDelta = {6.f, 6.f};
        auto* canvas = board->AddComponent<Canvas>();
        canvas->renderMode = RenderMode::WorldSpace;
        canvas->worldCamera = camera;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                RectTransform* cell =
                    Rect("cell " + std::to_string(x) + " " + std::to_string(y), board->transform(), {}, {0.5f, 0.5f});
                // Cells of 0.5 at steps of 0.55 leave gaps of 0.05. Column 0 sits at -2.75 and
                // column 9 at 2.2, inside the board's 6 × 6.
                cell->transform()->localPosition = {(x - 5) * 0.55f, (y - 5) * 0.55f, 0.f};
                cell->gameObject()->AddComponent<Image>();
                cell->gameObject()->AddComponent<Cell>();
            }
    }
};

// Call it after the measuring loop, when the iteration count is final. The quotient is worked out
// before the counter's entry is made, so that entry's own allocation is not in it.
void ReportAllocations(benchmark::State& state, const Host::CountAllocations& counting) {
    state.counters["allocs/iter"] = benchmark::Counter(static_cast<double>(counting.count()) /
                                                       static_cast<double>(state.iterations()));
}

void BM_RaycastAll(benchmark::State& state) {
    Interface ui;
    EventSystem& events = EventSystem::Of(*ui.runtime);
    // Argument 0 aims at a board cell, seen through the world camera, and 1 at a button on an
    // overlay canvas.
    Vector2 point = state.range(0) == 0 ? ui.cellA : ui.overlayPoint;
    events.RaycastAll(point);  // warm the buffers
    Host::CountAllocations counting;
    for (auto _ : state)
        benchmark::DoNotOptimize(events.RaycastAll(point).size());
    ReportAllocations(state, counting);
}
BENCHMARK(BM_RaycastAll)->Arg(0)->Arg(1)->ArgNames({"overlay"});

void BM_RaycastTopmost(benchmark::State& state) {
    Interface ui;
    EventSystem& events = EventSystem::Of(*ui.runtime);
    // A first raycast outside the count, so that what it sets up once is not charged to the loop.
    events.Raycast(ui.cellA);
    Host::CountAllocations counting;
    for (auto _ : state)
        benchmark::DoNotOptimize(events.Raycast(ui.cellA));
    ReportAllocations(state, counting);
}
BENCHMARK(BM_RaycastTopmost);

void BM_LayOutAll(benchmark::State& state) {
    Interface ui;
    EventSystem& events = EventSystem::Of(*ui.runtime);
    Host::CountAllocations counting;
    for (auto _ : state)
        events.LayOutAll();
    ReportAllocations(state, counting);
}
BENCHMARK(BM_LayOutAll);

// One frame of a finger dragging across the board: layout, raycast, drag events.
void BM_DragFrame(benchmark::State& state) {
    Interface ui;
    Runtime& runtime = *ui.runtime;
    runtime.pointer.Press(ui.cellA);
    runtime.Frame(1.f / 60.f);
    bool there = false;
    runtime.pointer.MoveTo(ui.cellB);
    runtime.Frame(1.f / 60.f);
    // Without a drag under way the loop would time plain pointer moves under the wrong name, so
    // the program stops instead.
    if (!EventSystem::Of(runtime).dragging()) std::abort();
    Host::CountAllocations counting;
    for (auto _ : state) {
        // The finger swings between cell B's centre and a point (3, 2) away. The first measured
        // move goes to the offset point, so the position changes in each frame from the start.
        runtime.pointer.MoveTo(there ? ui.cellB : ui.cellB + Vector2{3.f, 2.f});
        there = !there;
        runtime.Frame(1.f / 60.f);
    }
    ReportAllocations(state, counting);
}
BENCHMARK(BM_DragFrame);

// A whole tap on an overlay button and a whole drag and drop: press frame, move frames, release frame.
void BM_Gesture(benchmark::State& state) {
    Interface ui;
    Runtime& runtime = *ui.runtime;
    const bool drag = state.range(0) == 1;
    // A tap takes two frames and a drag four, so the two arguments' times are per gesture and not
    // per frame. The drag passes the midpoint first and is released over cell B.
    auto gesture = [&] {
        runtime.pointer.Press(drag ? ui.cellA : ui.overlayPoint);
        runtime.Frame(1.f / 60.f);
        if (drag) {
            runtime.pointer.MoveTo((ui.cellA + ui.cellB) * 0.5f);
            runtime.Frame(1.f / 60.f);
            runtime.pointer.MoveTo(ui.cellB);
            runtime.Frame(1.f / 60.f);
        }
        runtime.pointer.Release();
        runtime.Frame(1.f / 60.f);
    };
    gesture();  // the first raycast of an interface finds what lies above each element once
    Host::CountAllocations counting;
    for (auto _ : state)
        gesture();
    ReportAllocations(state, counting);
}
BENCHMARK(BM_Gesture)->Arg(0)->Arg(1)->ArgNames({"drag"});

}  // namespace
