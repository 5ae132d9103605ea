// What one frame costs the renderer (drawing and finishing, offscreen with the software driver
// unless a GPU is there): the merge phase with a full board of bullets of many levels, at the
// window's phone size and at a phone's full size.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/SceneManager.h"
#include "platform/engine/SqlitePrefsStore.h"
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

}  // namespace
