#pragma once
// Interfaces for the UI tests: overlay canvases with images and buttons, a board of cells on a
// world-space canvas seen from above by its own camera, components that journal the pointer events
// they receive, and a finger that presses, moves and lifts one frame at a time.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventHandlers.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiFactory.h"
#include "support/RuntimeFixture.h"

namespace EngineTest {

inline std::string NameOf(const Ref<GameObject>& object) { return object ? object->name : std::string("none"); }

// Journals "<object>.<event>" for each of the cell's events; a drop also names the drag origin.
class CellProbe : public MonoBehaviour,
                  public IPointerClickHandler,
                  public IBeginDragHandler,
                  public IDragHandler,
                  public IEndDragHandler,
                  public IDropHandler {
public:
    int drags = 0;
    uint64_t beginDragFrame = 0, firstDragFrame = 0;

    void OnPointerClick(PointerEventData&) override { Note("Click"); }
    void OnBeginDrag(PointerEventData&) override {
        beginDragFrame = Time::frameCount();
        Note("BeginDrag");
    }
    void OnDrag(PointerEventData&) override {
        if (drags++ == 0) firstDragFrame = Time::frameCount();
    }
    void OnEndDrag(PointerEventData&) override { Note("EndDrag"); }
    void OnDrop(PointerEventData& data) override { Note("Drop(from " + NameOf(data.pointerDrag) + ")"); }

private:
    void Note(const std::string& what) { Journal().push_back(gameObject()->name + "." + what); }
};

// Handles only drags: a panel that can be dragged about with its buttons on it.
class DragProbe : public MonoBehaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData&) override { Journal().push_back(gameObject()->name + ".BeginDrag"); }
    void OnDrag(PointerEventData&) override {}
    void OnEndDrag(PointerEventData&) override { Journal().push_back(gameObject()->name + ".EndDrag"); }
};

class UpDownProbe : public MonoBehaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    void OnPointerDown(PointerEventData&) override { Journal().push_back(gameObject()->name + ".Down"); }
    void OnPointerUp(PointerEventData&) override { Journal().push_back(gameObject()->name + ".Up"); }
};

using Ui::MakeImage;
using Ui::MakeOverlayCanvas;
using Ui::MakeRect;

// A button whose click runs `call`, listed under the operation's name.
inline Button* MakeButton(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                          const std::string& operation, std::function<void()> call) {
    Image* image = MakeImage(name, parent, position, size);
    auto* button = image->gameObject()->AddComponent<Button>();
    button->onClick.AddListener(operation, std::move(call));
    return button;
}

// A board of cells lying flat at the origin (rows along +z), seen from 10 units above by its own
// camera, which is not the main camera. Cells are placed by their Transform, as the grid places them.
struct Board {
    Camera* camera = nullptr;
    Canvas* canvas = nullptr;
    int columns = 0, rows = 0;
    std::vector<CellProbe*> cells;

    CellProbe* cell(int x, int y) const { return cells[static_cast<std::size_t>(y * columns + x)]; }
    Vector2 Centre(int x, int y) const { return *cell(x, y)->GetComponent<RectTransform>()->ScreenCenter(); }
};

inline Board MakeBoard(int columns, int rows, float cellSize = 1.f, float spacing = 0.1f) {
    Board board;
    board.columns = columns;
    board.rows = rows;
    GameObject* eye = GameObject::Create("BoardCamera");
    eye->transform()->localPosition = {0.f, 10.f, 0.f};
    eye->transform()->SetLocalEulerAngles({90.f, 0.f, 0.f});
    board.camera = eye->AddComponent<Camera>();

    GameObject* root = GameObject::Create("Board");
    root->transform()->SetLocalEulerAngles({90.f, 0.f, 0.f});
    auto* rect = root->AddComponent<RectTransform>();
    rect->sizeDelta = {static_cast<float>(columns) * (cellSize + spacing),
                       static_cast<float>(rows) * (cellSize + spacing)};
    board.canvas = root->AddComponent<Canvas>();
    board.canvas->renderMode = RenderMode::WorldSpace;
    board.canvas->worldCamera = board.camera;

    float step = cellSize + spacing;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            std::string name = "cell(" + std::to_string(x) + "," + std::to_string(y) + ")";
            GameObject* cell = GameObject::Create(name, root->transform());
            cell->AddComponent<RectTransform>()->sizeDelta = {cellSize, cellSize};
            cell->AddComponent<Image>();
            cell->transform()->localPosition = {static_cast<float>(x - columns / 2) * step,
                                                static_cast<float>(y - rows / 2) * step, 0.f};
            board.cells.push_back(cell->AddComponent<CellProbe>());
        }
    return board;
}

class UiTest : public RuntimeTest {
protected:
    EventSystem& events() { return EventSystem::Of(*runtime); }

    void Press(Vector2 at) {
        runtime->pointer.Press(at);
        runtime->Frame(kFrame);
    }
    void MoveTo(Vector2 at) {
        runtime->pointer.MoveTo(at);
        runtime->Frame(kFrame);
    }
    void Release() {
        runtime->pointer.Release();
        runtime->Frame(kFrame);
    }
    void Tap(Vector2 at) {
        Press(at);
        Release();
    }
    // Presses, moves there in `steps` frames and lifts the finger.
    void Drag(Vector2 from, Vector2 to, int steps = 5) {
        Press(from);
        for (int i = 1; i <= steps; ++i)
            MoveTo(from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
        Release();
    }
};

}  // namespace EngineTest
