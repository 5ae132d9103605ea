// The sky is seen through the world's camera: the horizon lies where the camera puts a level
// direction far away (tilted and rolled with it), the sun where it projects the sun's direction,
// and the clouds are procedural detail that drifts with the game's time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "desktop/DesktopFixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/RenderSettings.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SkyMaterial.h"

namespace DesktopTest {
namespace {

using namespace Engine;

// Blue above, red below, a green-grey horizon between: which side of the horizon a pixel is on reads
// straight from its red and blue.
SkyMaterial Marked() {
    SkyMaterial sky;
    sky.zenith = {0.f, 0.f, 1.f};
    sky.horizon = {0.3f, 0.5f, 0.3f};
    sky.ground = {1.f, 0.f, 0.f};
    sky.sun = {0.f, 0.f, 0.f};
    sky.cloudCover = 0.f;
    sky.stars = 0.f;
    sky.sunDirection = {0.f, -1.f, 0.f};  // out of sight below
    return sky;
}

class Sky : public ::testing::Test {
protected:
    void Draw(const SkyMaterial& material, Vector3 angles, bool perspective = true, int frames = 1) {
        Resources::Register<SkyMaterial>("TestSky", material);
        runtime_.reset();
        window_.reset();
        scenes_ = SceneRegistry{};
        window_ = OpenOffscreen(360, 640);
        if (!window_) return;
        scenes_.Add(0, "sky", [&] {
            GameObject* eye = GameObject::Create("Camera");
            eye->transform()->localPosition = {3.f, 2.f, -5.f};
            eye->transform()->SetLocalEulerAngles(angles);
            camera_ = eye->AddComponent<Camera>();
            camera_->orthographic = !perspective;
            camera_->fieldOfView = 50.f;
            RenderSettings::SetSkybox("TestSky");
        });
        runtime_ = std::make_unique<Runtime>(scenes_);
        window_->Attach(*runtime_);
        runtime_->LoadScene(0);
        for (int i = 0; i < frames; ++i)
            runtime_->Frame(1.f / 60.f);
        frame_ = window_->renderer().ReadBack();
    }
    // The pixel at screen x, y (pixels from the bottom).
    const uint8_t* At(float x, float y) const {
        const int px = std::clamp(static_cast<int>(x), 0, frame_.width - 1);
        const int py = std::clamp(static_cast<int>(y), 0, frame_.height - 1);
        return frame_.At(px, frame_.height - 1 - py);
    }
    // Where the camera shows the horizon in the column x: a level direction far away in the plane
    // through the column's ray.
    float HorizonRow(float x) const {
        const Ray ray = camera_->ScreenPointToRay(Vector2{x, frame_.height * 0.5f});
        Vector3 level{ray.direction.x, 0.f, ray.direction.z};
        const Vector3 far = camera_->transform()->position() + level.Normalized() * 900.f;
        return camera_->WorldToScreenPoint(far).y;
    }

    SceneRegistry scenes_;
    std::unique_ptr<Desktop::Window> window_;
    std::unique_ptr<Runtime> runtime_;
    Camera* camera_ = nullptr;
    Picture frame_;
};

struct Look {
    const char* name;
    Vector3 angles;  // pitch (down is positive), yaw, roll
};
class Horizon : public Sky, public ::testing::WithParamInterface<Look> {};

TEST_P(Horizon, LiesWhereTheCameraPutsALevelDirectionFarAway) {
    Draw(Marked(), GetParam().angles);
    if (!window_) return;
    for (float x : {40.f, 180.f, 320.f}) {
        const float row = HorizonRow(x);
        ASSERT_GT(row, 40.f) << "the horizon should be on the screen";
        ASSERT_LT(row, 600.f) << "the horizon should be on the screen";
        const uint8_t* above = At(x, row + 60.f);
        const uint8_t* below = At(x, row - 60.f);
        EXPECT_GT(above[2], above[0] + 30) << GetParam().name << ": sky above the horizon at x " << x;
        EXPECT_GT(below[0], below[2] + 30) << GetParam().name << ": ground below the horizon at x " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, Horizon,
                         ::testing::Values(Look{"level", {0.f, 0.f, 0.f}}, Look{"looking_down", {18.f, 40.f, 0.f}},
                                           Look{"looking_up", {-15.f, -70.f, 0.f}}, Look{"rolled", {5.f, 120.f, 20.f}}),
                         [](const ::testing::TestParamInfo<Look>& info) { return std::string(info.param.name); });

TEST_F(Sky, TheSunShinesWhereTheCameraProjectsItsDirection) {
    SkyMaterial sky = Marked();
    sky.zenith = sky.horizon = sky.ground = {0.1f, 0.1f, 0.2f};
    sky.sun = {1.f, 0.9f, 0.6f};
    sky.sunDirection = {-0.3f, 0.35f, 0.8f};
    Draw(sky, {-5.f, -10.f, 0.f});
    if (!window_) return;
    const Vector3 sunAt =
        camera_->WorldToScreenPoint(camera_->transform()->position() + sky.sunDirection.Normalized() * 900.f);
    // The disc is the brightest part of the sky: its middle is where the sun's direction lands.
    int best = 0;
    for (int y = 0; y < frame_.height; ++y)
        for (int x = 0; x < frame_.width; ++x) {
            const uint8_t* px = At(static_cast<float>(x), static_cast<float>(y));
            best = std::max(best, px[0] + px[1] + px[2]);
        }
    EXPECT_GT(best, 700) << "no sun disc";
    double sx = 0, sy = 0;
    long count = 0;
    for (int y = 0; y < frame_.height; ++y)
        for (int x = 0; x < frame_.width; ++x) {
            const uint8_t* px = At(static_cast<float>(x), static_cast<float>(y));
            if (px[0] + px[1] + px[2] < best - 6) continue;
            sx += x + 0.5, sy += y + 0.5, ++count;
        }
    ASSERT_GT(count, 100) << "the disc is too small";
    EXPECT_NEAR(sx / count, sunAt.x, 3.0);
    EXPECT_NEAR(sy / count, sunAt.y, 3.0);
    // The glow fades away from the disc.
    const uint8_t* near = At(sunAt.x + 40.f, sunAt.y);
    const uint8_t* far = At(sunAt.x + 150.f, sunAt.y);
    EXPECT_GT(near[0], far[0] + 10);
}

// How much the red of the rows in the upper third of the screen varies across them, on average: a
// clear sky's rows are nearly even (only the perspective tilts them), clouds make them patchy.
double Patchiness(const Picture& frame) {
    double sum = 0;
    const int rows = frame.height / 3;
    for (int y = 0; y < rows; ++y) {
        int lowest = 255, highest = 0;
        for (int x = 0; x < frame.width; ++x) {
            lowest = std::min<int>(lowest, frame.At(x, y)[0]);
            highest = std::max<int>(highest, frame.At(x, y)[0]);
        }
        sum += highest - lowest;
    }
    return sum / rows;
}

TEST_F(Sky, CloudsAreDetailThatDriftsWithTheGamesTime) {
    SkyMaterial clear = Marked();
    clear.clouds = {1.f, 1.f, 1.f};
    Draw(clear, {-20.f, 0.f, 0.f});
    if (!window_) return;
    const double even = Patchiness(frame_);
    EXPECT_LT(even, 10.0);

    SkyMaterial cloudy = clear;
    cloudy.cloudCover = 0.45f;
    cloudy.cloudSpeed = 0.05f;
    Draw(cloudy, {-20.f, 0.f, 0.f});
    const Picture first = frame_;
    EXPECT_GT(Patchiness(first), 60.0) << "no clouds in the sky";
    // Ten seconds later the clouds have moved on.
    for (int i = 0; i < 600; ++i)
        runtime_->Frame(1.f / 60.f);
    const Picture later = window_->renderer().ReadBack();
    long changed = 0;
    for (std::size_t i = 0; i < later.rgba.size(); i += 4)
        changed += std::abs(later.rgba[i] - first.rgba[i]) > 20;
    EXPECT_GT(changed, 2000) << "the clouds stand still";
}

TEST_F(Sky, WithoutAWorldCameraTheSkyIsSeenLevel) {
    Draw(Marked(), {30.f, 0.f, 0.f}, /*perspective=*/false);
    if (!window_) return;
    EXPECT_GT(At(180.f, 400.f)[2], At(180.f, 400.f)[0] + 40);  // above the middle: sky
    EXPECT_GT(At(180.f, 240.f)[0], At(180.f, 240.f)[2] + 40);  // below: ground
}

}  // namespace
}  // namespace DesktopTest
