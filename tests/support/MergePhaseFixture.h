#pragma once
// The pieces of the gameplay scene that the coin, mission and tutorial tests share: a fresh store of
// saved values and a counting haptics device for each test, the coin store with its counter and coin
// pictures, the sound manager, and a board whose content is what the cells' saved values say.

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameManager.h"
#include "game/MissionsManager.h"
#include "grid/BulletsGrid.h"
#include "grid/BulletsGridCell.h"
#include "grid/BulletsGridCellDragHandler.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/sdk/Haptics.h"
#include "platform/sim/HeadlessHaptics.h"
#include "presentation/CurrencyManager.h"
#include "presentation/SoundManager.h"
#include "support/RuntimeFixture.h"

namespace Engine {
// Readable failures for cell addresses and targets.
inline void PrintTo(const Vector2Int& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ")"; }
inline void PrintTo(const Vector3& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }
}  // namespace Engine

namespace GameTest {

using namespace Engine;
using EngineTest::RuntimeTest;

class SavedGameTest : public RuntimeTest {
protected:
    static constexpr int32_t kInitialGold = 1000;
    static constexpr int kCoinPictures = 10;

    void SetUp() override {
        PlayerPrefs::SetStore(&prefs);
        previousHaptics_ = Haptics::Install(&haptics);
        RuntimeTest::SetUp();
    }
    void TearDown() override {
        RuntimeTest::TearDown();
        Haptics::Install(previousHaptics_);
        PlayerPrefs::SetStore(nullptr);
    }

    // Call from `build`, so that the fields are in place when the manager wakes.
    CurrencyManager* BuildCoins(int32_t initialGold = kInitialGold, bool withGold = true) {
        GameObject* counter = GameObject::Create("GoldCount");
        goldCounter = counter->AddComponent<Text>();
        goldCounter->text = "unset";
        GameObject* icon = GameObject::Create("GoldIcon");
        icon->transform()->SetPosition({5.f, 9.f, 0.f});
        GameObject* container = GameObject::Create("GoldAnimation");
        coinContainer = container;
        for (int i = 0; i < kCoinPictures; ++i) {
            GameObject* coin = GameObject::Create("Coin" + std::to_string(i), container->transform());
            // Not at rest yet, so that putting a coin back to rest shows.
            coin->transform()->localScale = {0.5f, 0.5f, 0.5f};
            coin->SetActive(false);
        }
        GameObject* store = GameObject::Create("CurrencyManager");
        auto* manager = store->AddComponent<CurrencyManager>();
        if (withGold) manager->currencies.push_back(Currency{0, "Gold", initialGold, container});
        manager->currencies.push_back(Currency{1, "Gems", 5, nullptr});
        manager->goldIcon = icon->transform();
        manager->goldCountText = goldCounter;
        coins = manager;
        return manager;
    }

    Tesslin::SoundManager* BuildSounds() {
        GameObject* root = GameObject::Create("SoundManager");
        auto* sounds = root->AddComponent<Tesslin::SoundManager>();
        auto source = [&](const char* name) {
            auto* s = GameObject::Create(name, root->transform())->AddComponent<AudioSource>();
            s->playOnAwake = false;
            return s;
        };
        sounds->ui = source("UI");
        sounds->gameplay = source("Gameplay");
        sounds->gold = AudioClip::Make("gold", 0.4f);
        sounds->discard = AudioClip::Make("discard", 0.3f);
        sounds->panel = AudioClip::Make("panel", 0.5f);
        return sounds;
    }

    int Played(std::string_view clip) { return runtime->System<AudioSystem>().PlayCount(clip); }
    int32_t SavedGold() const { return prefs.GetInt("Gold", -1); }
    std::string Counter() const { return goldCounter ? goldCounter->text : std::string("no counter"); }

    std::vector<GameObject*> CoinPictures() const {
        std::vector<GameObject*> out;
        for (Transform* t : coinContainer->transform()->children())
            out.push_back(t->gameObject());
        return out;
    }

    std::vector<std::string> ErrorLines() const {
        std::vector<std::string> out;
        for (const auto& line : log.Lines())
            if (line.level == LogLevel::Error) out.push_back(line.text);
        return out;
    }

    MemoryPrefsStore prefs;
    HeadlessHaptics haptics;
    Ref<CurrencyManager> coins;
    Ref<Text> goldCounter;
    Ref<GameObject> coinContainer;

private:
    Haptics* previousHaptics_ = nullptr;
};

// The merge phase's board, missions and their labels. The board sits on an inactive object: it is
// only asked what its cells hold, and that is what the cells' saved values say.
class MergePhaseTest : public SavedGameTest {
protected:
    static constexpr int kColumns = 5, kRows = 3;

    void SetUp() override {
        SavedGameTest::SetUp();
        build = [this] { BuildMergePhase(); };
    }

    virtual void BuildMergePhase() {
        BuildCoins();
        BuildSounds();
        BuildGameManager();
        BuildBoard();
        BuildMissions();
    }

    // Bullet pictures come from the game manager; it never wakes here, it only answers.
    void BuildGameManager() {
        GameObject* holder = GameObject::Create("GameManager");
        holder->SetActive(false);
        Tesslin::GameManager::instance = holder->AddComponent<Tesslin::GameManager>();
    }

    void BuildBoard() {
        GameObject* board = GameObject::Create("BulletsGrid");
        board->SetActive(false);
        auto* g = board->AddComponent<Tesslin::BulletsGrid>();
        g->gridSize = {kColumns, kRows};
        g->gridCells = Array2D<Ref<Tesslin::BulletsGridCell>>(kColumns, kRows);
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x) {
                GameObject* o = GameObject::Create("Cell" + std::to_string(x) + std::to_string(y), board->transform());
                auto* cell = o->AddComponent<Tesslin::BulletsGridCell>();
                cell->ID = {x, y};
                auto* handler = o->AddComponent<Tesslin::BulletsGridCellDragHandler>();
                handler->m_cell = cell;
                cell->dragHandler = handler;
                g->gridCells(x, y) = cell;
            }
        grid = g;
    }

    void BuildMissions() {
        auto label = [](const char* name) {
            auto* text = GameObject::Create(name)->AddComponent<Text>();
            text->text = "unset";
            return text;
        };
        auto picture = [](const char* name) {
            auto* image = GameObject::Create(name)->AddComponent<Image>();
            image->sprite = "unset";
            return image;
        };
        GameObject* holder = GameObject::Create("MissionsManager");
        auto* m = holder->AddComponent<Tesslin::MissionsManager>();
        m->bulletsGrid = grid;
        GameObject* video = GameObject::Create("VideoText");
        video->SetActive(false);
        m->videoText = video;
        m->spawnPrice = label("SpawnPrice");
        m->spawnCounter = label("SpawnCounter");
        m->spawnBulletIcon = picture("SpawnBulletIcon");
        m->collectBulletIcon = picture("CollectBulletIcon");
        m->collectMissionFillBar = picture("CollectFillBar");
        m->collectMissionFillBar->type = ImageType::Filled;
        m->collectMissionFillBar->SetFillAmount(0.f);
        for (int i = 0; i < 3; ++i) {
            GameObject* icon = GameObject::Create("RewardIcon" + std::to_string(i));
            icon->transform()->SetPosition({-2.f + 2.f * static_cast<float>(i), 5.f, 0.f});
            m->rewardIconPositions.push_back(icon->transform());
        }
        missions = m;
    }

    // What a cell holds is its saved value: a level above 0 is a bullet of that level.
    void PutInCell(int x, int y, int32_t level) {
        prefs.SetInt("BulletGridCell :(" + std::to_string(x) + ", " + std::to_string(y) + ")", level);
    }
    // Fills the board in cell scan order from the first cell on.
    void PutBullets(int32_t level, int count, int firstIndex = 0) {
        for (int i = firstIndex; i < firstIndex + count; ++i)
            PutInCell(i % kColumns, i / kColumns, level);
    }
    int32_t CellValue(int x, int y) const {
        return prefs.GetInt("BulletGridCell :(" + std::to_string(x) + ", " + std::to_string(y) + ")", 0);
    }
    void SetTutorialDone(bool done) { prefs.SetInt("TutorialDone", done ? 1 : 0); }
    Vector2Int SavedTarget() const { return {prefs.GetInt("CM_Level", -1), prefs.GetInt("CM_Target", -1)}; }
    void SaveTarget(int32_t level, int32_t count) {
        prefs.SetInt("CM_Level", level);
        prefs.SetInt("CM_Target", count);
    }
    std::string Render(int32_t level) const { return Tesslin::GameManager::instance->GetBulletRender(level); }

    Ref<Tesslin::BulletsGrid> grid;
    Ref<Tesslin::MissionsManager> missions;
};

}  // namespace GameTest
