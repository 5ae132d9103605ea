/*
 * Checks how cameras map between screen pixels and world points, and which camera counts as the
 * main one. A setup row is turned into a live camera object, whose projections are then compared
 * within small tolerances. One test sends points from screen to world and back for a whole table
 * of setups; others pin single results worked out by hand for a 1080 × 1920 screen, which a round
 * trip alone could not prove. The runtime must be launched before cameras are made, and tests that
 * build cameras in a loop destroy them and run a frame before the next round.
 */
#include "platform/engine/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Screen.h"
#include "support/RuntimeFixture.h"

namespace EngineTest {
namespace {

struct CameraSetup {
    const char* name;
    Vector3 position;
    Vector3 euler;
    bool orthographic;
    // For a perspective camera the vertical angle in degrees; for an orthographic one half the
    // height of its view in world units, so 5 shows 10 units from bottom to top.
    float fieldOfViewOrSize;
    // In fractions of the screen: x, y, width, height, with y counted from the bottom.
    Rect viewport;
};

class CameraTest : public RuntimeTest {
protected:
    Camera* MakeCamera(const CameraSetup& setup) {
        GameObject* object = GameObject::Create(setup.name);
        object->transform()->localPosition = setup.position;
        object->transform()->SetLocalEulerAngles(setup.euler);
        auto* camera = object->AddComponent<Camera>();
        camera->orthographic = setup.orthographic;
        if (setup.orthographic)
            camera->orthographicSize = setup.fieldOfViewOrSize;
        else
            camera->fieldOfView = setup.fieldOfViewOrSize;
        camera->rect = setup.viewport;
        return camera;
    }
    // Compares axis by axis, so the tolerance bounds each component and not the distance between
    // the points.
    void ExpectNear(Vector3 actual, Vector3 expected, float tolerance, const std::string& what) {
        EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
        EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
        EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
    }
};

const Rect kFull{0.f, 0.f, 1.f, 1.f};

// The ray test picks the second row by its index, so a row put in front of it would change what
// that test covers.
const CameraSetup kCameras[] = {
    {"perspective at the origin", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, false, 60.f, kFull},
    {"perspective turned every way", {3.f, -2.f, 7.f}, {30.f, 45.f, 10.f}, false, 50.f, kFull},
    {"perspective looking down on a board", {0.f, 10.f, 0.f}, {90.f, 0.f, 0.f}, false, 60.f, kFull},
    {"perspective in the right half of the screen",
     {1.f, 2.f, 3.f},
     {-20.f, 200.f, 5.f},
     false,
     75.f,
     {0.5f, 0.f, 0.5f, 1.f}},
    {"orthographic", {2.f, 3.f, -10.f}, {0.f, 0.f, 0.f}, true, 5.f, kFull},
    {"orthographic rolled and pitched", {-4.f, 1.f, 2.f}, {15.f, -60.f, 25.f}, true, 3.f, {0.f, 0.25f, 1.f, 0.5f}},
};

// Agreement both ways shows that the two mappings are inverses, not that either is right: an error
// made alike in both would cancel out. The tests with fixed numbers below cover that.
TEST_F(CameraTest, ScreenToWorldAndBackAgreeAcrossTheViewAndDepths) {
    // Pixels of the whole screen, not of the viewport. For the camera in the right half, which
    // starts at x 540, points such as (100, 1800) lie outside its image and must still map back.
    const Vector2 screenPoints[] = {{0.f, 0.f}, {540.f, 960.f}, {1079.f, 1919.f}, {100.f, 1800.f}, {1000.f, 50.f}};
    const float depths[] = {0.5f, 5.f, 40.f};
    Launch();
    for (const CameraSetup& setup : kCameras) {
        Camera* camera = MakeCamera(setup);
        for (Vector2 s : screenPoints)
            for (float depth : depths) {
                std::string what = std::string(setup.name) + " at (" + std::to_string(s.x) + ", " +
                                   std::to_string(s.y) + ") depth " + std::to_string(depth);
                Vector3 world = camera->ScreenToWorldPoint({s.x, s.y, depth});
                Vector3 screen = camera->WorldToScreenPoint(world);
                // The depth is a distance along the view: a float of the world point, nothing more.
                EXPECT_NEAR(screen.z, depth, 1e-4f) << what;
                // Pixels come back as exactly as a float world point allows: the nearer the point, the
                // more one unit of its last digit moves its image.
                EXPECT_NEAR(screen.x, s.x, 1e-3f) << what;
                EXPECT_NEAR(screen.y, s.y, 1e-3f) << what;
                // Goes to the world a second time from the computed pixel, so the small error
                // allowed above must not grow into a visible shift of the world point.
                ExpectNear(camera->ScreenToWorldPoint(screen), world, 1e-4f, what);
            }
        // The camera is removed and a frame run before the next setup, so cameras do not pile up
        // over the table.
        Destroy(camera->gameObject());
        Frames(1);
    }
}

TEST_F(CameraTest, PerspectiveProjectsTheEdgesOfItsViewOntoTheEdgesOfTheScreen) {
    Launch();
    // 90° vertically: at depth d the view is 2d high and 2d·aspect wide.
    Camera* ahead = MakeCamera({"ahead", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, false, 90.f, kFull});
    const float aspect = 1080.f / 1920.f;
    EXPECT_FLOAT_EQ(ahead->aspect(), aspect);
    ExpectNear(ahead->WorldToScreenPoint({0.f, 0.f, 4.f}), {540.f, 960.f, 4.f}, 1e-3f, "centre");
    // At depth 4 the view reaches 4 units up and 4 × 0.5625 = 2.25 to the side. Height 4 therefore
    // lands on y 1920 and the point (-2.25, -4) on pixel (0, 0): screen y grows upwards.
    ExpectNear(ahead->WorldToScreenPoint({0.f, 4.f, 4.f}), {540.f, 1920.f, 4.f}, 1e-2f, "top edge");
    ExpectNear(ahead->WorldToScreenPoint({-4.f * aspect, -4.f, 4.f}), {0.f, 0.f, 4.f}, 1e-2f, "bottom left");

    // Turned 90° to the right it looks along +x, and its right hand points along −z.
    Camera* turned = MakeCamera({"turned", {1.f, 0.f, 0.f}, {0.f, 90.f, 0.f}, false, 90.f, kFull});
    // The camera stands at x 1, so a point at x 6 is 5 deep. At that depth half the width is 5 ×
    // 0.5625 = 2.8125, which the next check uses along -z.
    ExpectNear(turned->WorldToScreenPoint({6.f, 0.f, 0.f}), {540.f, 960.f, 5.f}, 1e-2f, "turned centre");
    ExpectNear(turned->WorldToScreenPoint({6.f, 0.f, -5.f * aspect}), {1080.f, 960.f, 5.f}, 1e-2f, "turned right edge");
    // Behind the camera the depth is negative.
    EXPECT_LT(turned->WorldToScreenPoint({-3.f, 0.f, 0.f}).z, 0.f);
}

TEST_F(CameraTest, OrthographicMapsItsBoxOntoTheViewport) {
    Launch();
    Camera* flat = MakeCamera({"flat", {2.f, 3.f, -10.f}, {0.f, 0.f, 0.f}, true, 5.f, kFull});
    const float halfWidth = 5.f * 1080.f / 1920.f;
    // The camera is at y 3 with a half height of 5, so y 8 is the top edge; from z -10 to z 0 the
    // depth is 10.
    ExpectNear(flat->WorldToScreenPoint({2.f + halfWidth, 8.f, 0.f}), {1080.f, 1920.f, 10.f}, 1e-2f, "top right");
    ExpectNear(flat->WorldToScreenPoint({2.f, 3.f, 30.f}), {540.f, 960.f, 40.f}, 1e-2f, "depth does not shrink");
    // Every ray of an orthographic camera runs along its forward, from the near plane.
    Ray ray = flat->ScreenPointToRay(Vector2{0.f, 0.f});
    ExpectNear(ray.direction, {0.f, 0.f, 1.f}, 1e-6f, "direction");
    // Pixel (0, 0) is the bottom left corner of the box: half a width left of x 2, and 3 - 5 = -2
    // in height.
    ExpectNear(ray.origin, {2.f - halfWidth, -2.f, -10.f + flat->nearClipPlane}, 1e-4f, "origin");
}

TEST_F(CameraTest, ViewportRectPlacesTheImageAndSetsTheAspect) {
    Launch();
    Camera* right = MakeCamera({"right", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, false, 60.f, {0.5f, 0.f, 0.5f, 1.f}});
    // Half of 1080 pixels, starting at 540; the centre of the view then falls on 540 + 270 = 810.
    EXPECT_EQ(right->pixelRect(), Rect(540.f, 0.f, 540.f, 1920.f));
    EXPECT_FLOAT_EQ(right->aspect(), 540.f / 1920.f);
    ExpectNear(right->WorldToScreenPoint({0.f, 0.f, 3.f}), {810.f, 960.f, 3.f}, 1e-3f, "centre of the viewport");
    // A viewport reaching past the screen is clipped to it.
    Camera* spill = MakeCamera({"spill", {0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}, false, 60.f, {0.75f, -0.5f, 0.5f, 1.f}});
    // Unclipped it would run from x 810 to 1350 and from y -960 to 960. Cut at the screen's edges,
    // 270 by 960 pixels remain.
    EXPECT_EQ(spill->pixelRect(), Rect(810.f, 0.f, 270.f, 960.f));
    // The screen changes while the camera exists. Its aspect must follow, so it cannot be a value
    // fixed at creation: the right half of 2000 × 1000 is 1000 × 1000, aspect 1.
    runtime->screenWidth = 2000;
    runtime->screenHeight = 1000;
    EXPECT_EQ(Screen::width(), 2000);
    EXPECT_EQ(Screen::height(), 1000);
    EXPECT_FLOAT_EQ(right->aspect(), 1.f);
}

TEST_F(CameraTest, RaysPassThroughTheWorldPointsOfTheirScreenPoint) {
    Launch();
    Camera* camera = MakeCamera(kCameras[1]);
    for (Vector2 s : {Vector2{10.f, 20.f}, Vector2{540.f, 960.f}, Vector2{900.f, 1700.f}}) {
        Ray ray = camera->ScreenPointToRay(s);
        EXPECT_NEAR(ray.direction.Magnitude(), 1.f, 1e-6f);
        for (float depth : {1.f, 12.f}) {
            Vector3 world = camera->ScreenToWorldPoint({s.x, s.y, depth});
            // Depth is measured along the view direction, and the ray to an off-centre pixel is
            // longer than that, so depth cannot be passed to GetPoint. The dot product gives the
            // distance along the ray, which holds because the direction has length 1.
            float along = Vector3::Dot(world - ray.origin, ray.direction);
            ExpectNear(ray.GetPoint(along), world, 1e-4f, "on the ray");
        }
    }
}

TEST_F(CameraTest, MainIsTheFirstLiveEnabledCameraTaggedMainCamera) {
    struct Case {
        const char* name;
        std::function<void(std::vector<Camera*>&)> change;
        int expected;  // index into the three cameras, −1 for none
    };
    const Case cases[] = {
        {"the earliest tagged", [](std::vector<Camera*>&) {}, 1},
        {"its component disabled", [](std::vector<Camera*>& c) { c[1]->SetEnabled(false); }, 2},
        {"its object inactive", [](std::vector<Camera*>& c) { c[1]->gameObject()->SetActive(false); }, 2},
        {"re-enabled keeps creation order",
         [](std::vector<Camera*>& c) {
             // Turning it off and on again must not move it behind the third camera, which is also
             // tagged and stayed enabled.
             c[1]->SetEnabled(false);
             c[1]->SetEnabled(true);
         },
         1},
        {"none tagged",
         [](std::vector<Camera*>& c) {
             c[1]->gameObject()->tag = "Untagged";
             c[2]->gameObject()->tag = "Untagged";
         },
         -1},
    };
    Launch();
    for (const Case& test : cases) {
        std::vector<Camera*> cameras;
        // The untagged camera comes first, so being the earliest is not enough to be chosen; two
        // tagged ones follow, so a second choice exists when the first drops out.
        for (const char* tag : {"Untagged", "MainCamera", "MainCamera"}) {
            GameObject* object = GameObject::Create(std::string(test.name) + " " + tag);
            object->tag = tag;
            cameras.push_back(object->AddComponent<Camera>());
        }
        test.change(cameras);
        EXPECT_EQ(Camera::main(), test.expected < 0 ? nullptr : cameras[static_cast<std::size_t>(test.expected)])
            << test.name;
        // A camera left over from one case would be the earliest in the next and win there.
        for (Camera* c : cameras)
            Destroy(c->gameObject());
        Frames(1);
        EXPECT_EQ(Camera::main(), nullptr) << test.name << ": destroyed cameras are gone";
    }
}

}  // namespace
}  // namespace EngineTest
