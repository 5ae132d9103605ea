// Particle effects out in the world (a brick breaking, cash picked up) are drawn where the camera
// projects them, behind the models in front of them, and only while they play.

#include <gtest/gtest.h>

#include <functional>

#include "desktop/DesktopFixture.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/particles/ParticleSystem.h"

namespace DesktopTest {
namespace {

using namespace Engine;

struct Found {
    long count = 0;
    double x = 0, y = 0;  // their centre, screen pixels from the bottom
};

// The pixels where one channel clearly stands out of the other two (the dark clear colour has none).
Found Pixels(const Picture& frame, int channel) {
    Found f;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const uint8_t* px = frame.At(x, y);
            bool lit = px[channel] > 90;
            for (int c = 0; c < 3; ++c)
                if (c != channel && px[c] + 50 > px[channel]) lit = false;
            if (!lit) continue;
            f.x += x + 0.5;
            f.y += (frame.height - 1 - y) + 0.5;
            ++f.count;
        }
    if (f.count) f.x /= f.count, f.y /= f.count;
    return f;
}

class WorldParticles : public ::testing::Test {
protected:
    ParticleSystem* Effect(const char* name, Vector3 at, Color colour) {
        GameObject* object = GameObject::Create(name);
        object->transform()->localPosition = at;
        object->SetActive(false);
        auto* p = object->AddComponent<ParticleSystem>();
        p->duration = 1.f;
        p->maxParticles = 10;
        p->startSpeed = 0.6f;
        p->startSize = 0.6f;
        p->gravityModifier = 0.f;
        p->startColor = colour;
        return p;
    }
    // Builds the scene, shows the given effects and draws a frame a tenth of a second later.
    Picture Draw(const std::function<void()>& build) {
        window_ = OpenOffscreen(360, 640);
        if (!window_) return {};
        scenes_.Add(0, "effects", [&] {
            GameObject* eye = GameObject::Create("Camera");
            eye->transform()->localPosition = {0.f, 1.f, -10.f};
            eye->transform()->SetLocalEulerAngles({5.f, 0.f, 0.f});
            camera_ = eye->AddComponent<Camera>();
            build();
        });
        runtime_ = std::make_unique<Runtime>(scenes_);
        window_->Attach(*runtime_);
        runtime_->LoadScene(0);
        runtime_->Frame(1.f / 60.f);
        for (ParticleSystem* p : shown_)
            p->gameObject()->SetActive(true);
        for (int i = 0; i < 6; ++i)
            runtime_->Frame(1.f / 60.f);
        return window_->renderer().ReadBack();
    }

    std::unique_ptr<Desktop::Window> window_;
    SceneRegistry scenes_;
    std::unique_ptr<Runtime> runtime_;
    Camera* camera_ = nullptr;
    std::vector<ParticleSystem*> shown_;
};

TEST_F(WorldParticles, ABurstIsDrawnWhereTheCameraSeesItsObject) {
    const Vector3 at{1.5f, -1.f, 2.f};
    Picture frame = Draw([&] {
        shown_.push_back(Effect("Burst", at, {1.f, 0.1f, 0.1f, 1.f}));
        Effect("Hidden", {-2.f, 1.f, 0.f}, {0.1f, 0.1f, 1.f, 1.f});  // never shown: never drawn
    });
    if (!window_) return;
    const Found red = Pixels(frame, 0);
    ASSERT_GT(red.count, 20) << "the burst is not on the screen";
    const Vector3 expected = camera_->WorldToScreenPoint(at);
    // A burst spreads evenly around its object (tipped up a little): its centre is near the object's.
    EXPECT_NEAR(red.x, expected.x, 8.0);
    EXPECT_NEAR(red.y, expected.y, 12.0);
    EXPECT_EQ(Pixels(frame, 2).count, 0) << "an effect that is not playing was drawn";
}

TEST_F(WorldParticles, AModelInFrontHidesTheBurstBehindIt) {
    Picture frame = Draw([&] {
        shown_.push_back(Effect("Behind", {0.f, 0.f, 3.f}, {0.1f, 1.f, 0.1f, 1.f}));
        shown_.push_back(Effect("Beside", {3.f, 0.f, 3.f}, {1.f, 0.1f, 0.1f, 1.f}));
        GameObject* wall = GameObject::Create("Wall");
        wall->transform()->localPosition = {0.f, 0.f, 0.f};
        wall->transform()->localScale = {2.5f, 2.5f, 0.2f};
        wall->AddComponent<MeshRenderer>()->color = {0.1f, 0.1f, 1.f};
    });
    if (!window_) return;
    EXPECT_GT(Pixels(frame, 2).count, 1000) << "the wall is not drawn";
    EXPECT_GT(Pixels(frame, 0).count, 20) << "the burst beside the wall is not drawn";
    EXPECT_EQ(Pixels(frame, 1).count, 0) << "the burst behind the wall shows through it";
}

}  // namespace
}  // namespace DesktopTest
