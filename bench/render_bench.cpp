// What one frame costs the renderer (drawing and finishing, offscreen with the software driver
// unless a GPU is there): the merge phase with a full board of bullets of many levels, and the
// heaviest frame of a run, at the window's phone size and at a phone's full size.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SqlitePrefsStore.h"
#include "platform/engine/particles/ParticleSystem.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/host/HeadlessApp.h"
#include "platform/host/desktop/Window.h"
#include "scenes/GameScenes.h"

namespace {

using namespace Engine;

void BM_RenderFullBoard(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    SceneRegistry scenes;
    Tesslin::Scenes::Register(scenes);
    Host::DataFolder data{std::filesystem::temp_directory_path() /
                          ("tesslin-render-bench-" + std::to_string(::getpid()))};
    std::filesystem::remove_all(data.root);
    std::filesystem::create_directories(data.root);
    {
        auto store = SqlitePrefsStore::Open(data.Prefs());
        store->Set("TutorialDone", PrefValue{1});
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                store->Set("BulletGridCell :(" + std::to_string(x) + ", " + std::to_string(y) + ")",
                           PrefValue{1 + (x + 5 * y) % 12});
    }
    auto window = std::make_unique<Desktop::Window>(width, height, "render bench");
    Host::HeadlessApp::Options options;
    options.data = data;
    options.onRuntimeCreated = [&](Runtime& runtime) { window->Attach(runtime); };
    {
        Host::HeadlessApp app(scenes, options);
        app.Launch(1, 1.f / 60.f);
        for (int i = 0; i < 60; ++i)
            app.Frame(1.f / 60.f);
        for (auto _ : state) {
            window->renderer().Draw(app.runtime());
            glFinish();
        }
    }
    window.reset();
    std::filesystem::remove_all(data.root);
}
BENCHMARK(BM_RenderFullBoard)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

// A run on a board of high bullets: Shoot, then frame by frame through the bricks. The heaviest
// frame is the one with the most models and particles in the world at once; it is found by a
// headless pass (nothing drawn) and reached again by a second one with the same seed, then drawn.
class RunFrames {
public:
    RunFrames(const SceneRegistry& scenes, int width, int height) : scenes_(scenes), width_(width), height_(height) {}
    ~RunFrames() {
        app_.reset();
        std::filesystem::remove_all(data_.root);
    }

    // Launches on a fresh board, taps Shoot and runs `frames` frames; the load of each.
    std::vector<std::size_t> Run(int frames) {
        app_.reset();
        data_.root = std::filesystem::temp_directory_path() / ("tesslin-run-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(data_.root);
        std::filesystem::create_directories(data_.root);
        {
            auto store = SqlitePrefsStore::Open(data_.Prefs());
            store->Set("TutorialDone", PrefValue{1});
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 5; ++x)
                    store->Set("BulletGridCell :(" + std::to_string(x) + ", " + std::to_string(y) + ")",
                               PrefValue{4 + (x + 5 * y) % 9});
        }
        Host::HeadlessApp::Options options;
        options.data = data_;
        options.onRuntimeCreated = [this](Runtime& runtime) {
            runtime.screenWidth = width_;
            runtime.screenHeight = height_;
        };
        app_ = std::make_unique<Host::HeadlessApp>(scenes_, options);
        app_->Launch(1, kFrame);
        for (int i = 0; i < 150; ++i)
            app_->Frame(kFrame);
        Tap("ShootBulletsBtn");
        std::vector<std::size_t> load;
        std::vector<Particle> particles;
        for (int i = 0; i < frames; ++i) {
            app_->Frame(kFrame);
            std::size_t n = MeshRenderer::All(app_->runtime()).size();
            for (ParticleSystem* p : ParticleSystem::All(app_->runtime())) {
                p->Particles(particles);
                n += particles.size();
            }
            load.push_back(n);
        }
        return load;
    }
    Runtime& runtime() { return app_->runtime(); }

private:
    void Tap(const std::string& name) {
        GameObject* object = app_->runtime().FindObject(name);
        if (!object) return;
        auto centre = object->GetComponent<RectTransform>()->ScreenCenter();
        if (!centre) return;
        app_->runtime().pointer.Press(*centre);
        app_->Frame(kFrame);
        app_->runtime().pointer.Release();
        app_->Frame(kFrame);
    }

    static constexpr float kFrame = 1.f / 60.f;
    const SceneRegistry& scenes_;
    int width_, height_;
    Host::DataFolder data_;
    std::unique_ptr<Host::HeadlessApp> app_;
};

void BM_RenderHeaviestRunFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    SceneRegistry scenes;
    Tesslin::Scenes::Register(scenes);
    auto window = std::make_unique<Desktop::Window>(width, height, "render bench");
    {
        RunFrames run(scenes, width, height);
        const std::vector<std::size_t> load = run.Run(20 * 60);
        const auto heaviest = std::max_element(load.begin(), load.end());
        const int frame = static_cast<int>(heaviest - load.begin());
        // The models are the same frame for frame; a burst's particles are drawn from the ids of
        // their objects, which go on counting from launch to launch, so the frame reached holds a
        // few more or fewer: the counter says what is drawn.
        const std::vector<std::size_t> reached = run.Run(frame + 1);
        state.counters["models_and_particles"] = static_cast<double>(reached.back());
        state.counters["seconds_into_the_run"] = (frame + 1) / 60.0;
        for (auto _ : state) {
            window->renderer().Draw(run.runtime());
            glFinish();
        }
    }
    window.reset();
}
BENCHMARK(BM_RenderHeaviestRunFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMillisecond);

}  // namespace
