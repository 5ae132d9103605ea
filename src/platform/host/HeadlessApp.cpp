#include "platform/host/HeadlessApp.h"

#include "platform/android/DefaultSharedPreferences.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/SqlitePrefsStore.h"

namespace Engine::Host {

std::unique_ptr<PrefsStore> OpenPrefs(const DataFolder& folder) { return SqlitePrefsStore::Open(folder.Prefs()); }

HeadlessApp::HeadlessApp(const SceneRegistry& scenes, Options options)
    : scenes_(scenes), options_(std::move(options)), outbox_(options_.data.root) {}

HeadlessApp::~HeadlessApp() {
    runtime_.reset();
    if (PlayerPrefs::Store() == prefs_.get()) PlayerPrefs::SetStore(nullptr);
    if (&DefaultSharedPreferences::Get() == sharedPrefs_.get()) DefaultSharedPreferences::Install(nullptr);
    if (Outbox::Current() == &outbox_) Outbox::Install(nullptr);
    if (&Haptics::Current() == &haptics_) Haptics::Install(nullptr);
}

void HeadlessApp::Launch(int sceneIndex, float frameTime) {
    AppStatics::ResetAll();
    prefs_ = OpenPrefs(options_.data);
    sharedPrefs_ = SqlitePrefsStore::Open(options_.data.SharedPrefs());
    PlayerPrefs::SetStore(prefs_.get());
    DefaultSharedPreferences::Install(sharedPrefs_.get());
    Outbox::Install(&outbox_);
    Haptics::Install(&haptics_);

    RuntimeSettings settings;
    settings.seed = options_.seed;
    settings.dataPath = options_.data.root.string();
    runtime_ = std::make_unique<Runtime>(scenes_, settings);
    if (options_.onAssembled) runtime_->onAssembled = [this] { options_.onAssembled(*runtime_); };
    if (sceneIndex != 0) runtime_->BuildDirectLaunchPrelude();
    runtime_->LoadScene(sceneIndex);
    runtime_->Frame(frameTime);
}

void HeadlessApp::Quit() {
    if (runtime_) runtime_->Quit();
}

}  // namespace Engine::Host
