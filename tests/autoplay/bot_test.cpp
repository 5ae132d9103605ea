// The autoplay bot against the real game on the headless host: it plays levels with every
// invariant holding, each invariant stops the run when a breach is planted in the running app, and
// a failure comes back exactly when its seed is played again.

#include "autoplay/Bot.h"

#include <fmt/format.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>
#include <sstream>
#include <string>

#include "adapters/MaxAdsSettings.h"
#include "mediation/SDKManager.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/host/HeadlessApp.h"
#include "platform/host/PathResolver.h"
#include "platform/host/Registration.h"
#include "platform/sim/SimSettings.h"
#include "scenes/GameScenes.h"
#include "support/AllocationCounter.h"

namespace {

using Engine::Host::HeadlessApp;
using testing::HasSubstr;

// After the first level's panels (the tutorial is over, the second level's board is up).
constexpr long long kPlantFrame = 1500;
// A seed whose first launch draws a silent start from a profile of even chances (its third does not).
constexpr uint64_t kSilentFirstStartSeed = 1;

struct Played {
    int status = -1;
    std::string output;
    Autoplay::Bot::Summary summary;
};

class BotTest : public testing::Test {
protected:
    BotTest() : host_(scenes_) { Tesslin::Scenes::Register(host_); }

    Played Play(Autoplay::Bot::Options options,
                std::function<void(HeadlessApp&, long long)> plant = nullptr) {
        options.progress = false;
        std::ostringstream out;
        Autoplay::Bot bot(host_, options, out);
        bot.afterFrame = std::move(plant);
        Played played;
        played.status = bot.Run();
        played.output = out.str();
        played.summary = bot.summary();
        return played;
    }

    Engine::SceneRegistry scenes_;
    Engine::Host::HostRegistration host_;
};

Autoplay::Bot::Options Levels(int levels, uint64_t seed) {
    Autoplay::Bot::Options options;
    options.levels = levels;
    options.seed = seed;
    return options;
}

TEST_F(BotTest, PlaysLevelsWithEveryInvariantHolding) {
    Played played = Play(Levels(4, 5));
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_EQ(played.summary.levels, 4);
    EXPECT_TRUE(played.summary.failures.empty());
    EXPECT_THAT(played.output, HasSubstr("autoplay seed 5: 4 levels"));
}

// A breach planted from a frame on, and what the failure must say.
struct Breach {
    const char* name;
    std::function<void(HeadlessApp&)> plant;
    const char* reported;
};

TEST_F(BotTest, EachInvariantCatchesAPlantedBreach) {
    const Breach breaches[] = {
        {"cell above the highest level",
         [](HeadlessApp& app) { app.prefs().Set("BulletGridCell :(4, 2)", Engine::PrefValue(int32_t{41})); },
         "the saved cell (4, 2) holds 41"},
        {"cell below an offer",
         [](HeadlessApp& app) { app.prefs().Set("BulletGridCell :(0, 1)", Engine::PrefValue(int32_t{-3})); },
         "the saved cell (0, 1) holds -3"},
        {"coins below nothing", [](HeadlessApp& app) { app.prefs().Set("Gold", Engine::PrefValue(int32_t{-5})); },
         "the coins are -5"},
        {"coins taken without a purchase",
         [](HeadlessApp& app) {
             app.prefs().Set("Gold", Engine::PrefValue(int32_t{app.prefs().GetInt("Gold", 0) - 7}));
         },
         "7 coins went with no purchase"},
        {"coins given without a payment",
         [](HeadlessApp& app) {
             app.prefs().Set("Gold", Engine::PrefValue(int32_t{app.prefs().GetInt("Gold", 0) + 13}));
         },
         "13 coins came with no payment of that amount"},
        {"a level counted twice",
         [](HeadlessApp& app) {
             app.prefs().Set("LevelNumber", Engine::PrefValue(int32_t{app.prefs().GetInt("LevelNumber", 1) + 2}));
         },
         "the saved level went from"},
        {"the ad flag left up", [](HeadlessApp&) { QuorvelMediation::SDKManager::IsAdShowing = true; },
         "IsAdShowing is true"},
        {"a second full-screen show asked for under an ad",
         [](HeadlessApp& app) {
             if (app.AdCovers()) app.mediationAds().ShowInterstitial(QuorvelMediation::MaxAdsSettings::InterstitialAdUnitId);
         },
         "a full-screen show was asked for while another full-screen ad was up"},
    };
    for (const Breach& breach : breaches) {
        SCOPED_TRACE(breach.name);
        Played played = Play(Levels(3, 5), [&](HeadlessApp& app, long long frame) {
            if (frame >= kPlantFrame) breach.plant(app);  // from then on: a flag stuck up stays up
        });
        EXPECT_EQ(played.status, 1);
        ASSERT_EQ(played.summary.failures.size(), 1u) << played.output;
        EXPECT_THAT(played.summary.failures[0], HasSubstr(breach.reported));
        // The report names the seed, and the frame where the breach was planted or found soon after.
        EXPECT_THAT(played.output, HasSubstr("FAIL seed 5 level "));
        EXPECT_THAT(played.output, HasSubstr("last log lines:"));
    }
}

// A payment due in the very frame a purchase is charged (a collect reward a quarter second after a
// merge, met by a tap on the spawn button): the coins change by the payment less the price. Planted on
// the first purchase after the tutorial, once with the reward the game shows and once with another.
TEST_F(BotTest, APaymentInTheFrameOfAPurchaseIsNoBreachUnlessItsAmountWasNeverShown) {
    const struct {
        int offByCoins;
        bool breach;
    } cases[] = {{0, false}, {13, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offByCoins);
        int lastGold = -1;
        bool planted = false;
        Played played = Play(Levels(3, 5), [&](HeadlessApp& app, long long) {
            // Coins enough to buy from the start: given while the tutorial runs, whose coins the ledger
            // leaves to it.
            if (app.prefs().GetInt("TutorialDone", 0) != 1) app.prefs().Set("Gold", Engine::PrefValue(int32_t{5000}));
            int gold = app.prefs().GetInt("Gold", 0);
            if (!planted && app.prefs().GetInt("TutorialDone", 0) == 1 && lastGold >= 0 && gold < lastGold) {
                Engine::Host::Resolved reward = Engine::Host::Resolve(app.runtime(), "MissionsManager.GetCollectRewradValue");
                ASSERT_TRUE(reward.ok());
                int paid = static_cast<int>(Engine::Host::NumberOf(reward).value_or(0)) + c.offByCoins;
                app.prefs().Set("Gold", Engine::PrefValue(int32_t{gold + paid}));
                gold += paid;
                planted = true;
            }
            lastGold = gold;
        });
        ASSERT_TRUE(planted) << played.output;
        EXPECT_EQ(played.status, c.breach ? 1 : 0) << played.output;
        if (c.breach) {
            ASSERT_EQ(played.summary.failures.size(), 1u) << played.output;
            EXPECT_THAT(played.summary.failures[0], HasSubstr("came with no payment of that amount"));
        }
    }
}

TEST_F(BotTest, ObjectsLeftBehindFromLevelToLevelStopTheRun) {
    // Five objects more on every frame, made where nothing takes them down between levels.
    Played played = Play(Levels(6, 5), [](HeadlessApp& app, long long frame) {
        if (frame > kPlantFrame)
            for (int i = 0; i < 5; ++i)
                app.runtime().DontDestroyOnLoad(app.runtime().CreateObject("leak"));
    });
    EXPECT_EQ(played.status, 1);
    ASSERT_EQ(played.summary.failures.size(), 1u) << played.output;
    EXPECT_THAT(played.summary.failures[0], HasSubstr("objects after level"));
}

// One object a level left behind where nothing takes it down (kept across scene loads), as a
// listener registered again on every load would be: the fewest kept objects over two levels rises
// above what it was before within a few levels.
TEST_F(BotTest, OneObjectLeftBehindALevelStopsTheRunWithinAFewLevels) {
    int plantedAt = -1, lastLevel = -1;
    Played played = Play(Levels(12, 5), [&](HeadlessApp& app, long long frame) {
        int level = app.prefs().GetInt("LevelNumber", 1);
        if (frame > kPlantFrame && level != lastLevel) {
            if (plantedAt < 0) plantedAt = level;
            app.runtime().DontDestroyOnLoad(app.runtime().CreateObject("leak"));
        }
        lastLevel = level;
    });
    EXPECT_EQ(played.status, 1);
    ASSERT_EQ(played.summary.failures.size(), 1u) << played.output;
    EXPECT_THAT(played.summary.failures[0], HasSubstr("kept objects after level"));
    ASSERT_GT(plantedAt, 0);
    EXPECT_LE(played.summary.levels, plantedAt + 4) << played.output;
}

// Every load of the gameplay scene builds twenty objects more than the one before (a list kept from
// scene to scene that the scene copies): gone at each load, yet the scene at its board's first frame
// outgrows what its layout holds within a few levels.
TEST_F(BotTest, ASceneThatGrowsFromLoadToLoadStopsTheRun) {
    int loads = -1, extra = 0;
    Played played = Play(Levels(12, 5), [&](HeadlessApp& app, long long frame) {
        Engine::Runtime& runtime = app.runtime();
        if (frame <= kPlantFrame || runtime.sceneLoads() == loads) return;
        loads = runtime.sceneLoads();
        extra += 20;
        for (int i = 0; i < extra; ++i)
            runtime.CreateObject("copied");
    });
    EXPECT_EQ(played.status, 1);
    ASSERT_EQ(played.summary.failures.size(), 1u) << played.output;
    EXPECT_THAT(played.summary.failures[0], HasSubstr("the gameplay scene holds"));
    EXPECT_THAT(played.summary.failures[0], HasSubstr("objects after level"));
    EXPECT_LE(extra, Autoplay::ObjectBound::kSceneSlack + 3 * 20) << played.output;
}

TEST_F(BotTest, APoolOverItsBoundStopsTheRun) {
    // The level's pools hold bullets once it has been played; a bound below them is breached.
    Autoplay::Bot::Options options = Levels(2, 5);
    options.poolQueueLimit = 0;
    Played played = Play(options);
    EXPECT_EQ(played.status, 1);
    ASSERT_EQ(played.summary.failures.size(), 1u) << played.output;
    EXPECT_THAT(played.summary.failures[0], HasSubstr("the pool of level"));
}

TEST_F(BotTest, AFrameAboveTheAllocationBudgetStopsTheRun) {
    EngineTest::CountAllocations counting;
    Autoplay::Bot::Options options = Levels(3, 5);
    options.allocations = [&counting] { return static_cast<uint64_t>(counting.count()); };
    Played played = Play(options, [](HeadlessApp&, long long frame) {
        if (frame != kPlantFrame) return;
        std::vector<std::unique_ptr<int>> garbage;
        for (int i = 0; i < 30000; ++i)
            garbage.push_back(std::make_unique<int>(i));
    });
    EXPECT_EQ(played.status, 1);
    ASSERT_EQ(played.summary.failures.size(), 1u) << played.output;
    EXPECT_THAT(played.summary.failures[0], HasSubstr("allocations, above the budget of 6000"));
    EXPECT_THAT(played.output, HasSubstr(fmt::format("frame {}:", kPlantFrame)));
}

TEST_F(BotTest, AFailureComesBackExactlyWithItsSeed) {
    // A breach planted by what the bot has done (the first time the board holds a level-3 bullet),
    // so that where it falls depends on the bot's own choices.
    auto plant = [](HeadlessApp& app, long long) {
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                if (app.prefs().GetInt("BulletGridCell :(" + std::to_string(x) + ", " + std::to_string(y) + ")", 0) ==
                    3) {
                    app.prefs().Set("Gold", Engine::PrefValue(int32_t{-1}));
                    return;
                }
    };
    Played first = Play(Levels(20, 11), plant);
    Played again = Play(Levels(20, 11), plant);
    ASSERT_EQ(first.status, 1) << first.output;
    auto failLine = [](const std::string& output) { return output.substr(0, output.find('\n')); };
    EXPECT_EQ(failLine(first.output), failLine(again.output));
    EXPECT_EQ(first.summary.frames, again.summary.frames);
    // Another seed plays another game.
    Played other = Play(Levels(20, 12), plant);
    EXPECT_NE(other.summary.frames, first.summary.frames);
}

}  // namespace

namespace {

TEST_F(BotTest, PlaysAgainstTheDefaultFaultProfile) {
    Autoplay::Bot::Options options = Levels(3, 3);
    options.faults = std::filesystem::path(TESSLIN_SOURCE_DIR) / "tests/soak/default-faults.json";
    Played played = Play(options);
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_EQ(played.summary.levels, 3);
}

TEST_F(BotTest, AFaultProfileThatCannotBeReadPlaysNothing) {
    Autoplay::Bot::Options options = Levels(3, 3);
    options.faults = std::filesystem::path(TESSLIN_SOURCE_DIR) / "tests/soak/no-such-profile.json";
    Played played = Play(options);
    EXPECT_EQ(played.status, 2);
    EXPECT_EQ(played.summary.frames, 0);
    EXPECT_THAT(played.output, HasSubstr("no-such-profile.json: error: "));
}

}  // namespace

namespace {

// A plug-in start that never answers holds start-up for good, as the start-up sequence is made to:
// the bot closes the app and opens it again, and plays on.
TEST_F(BotTest, AStartUpHeldByASilentStartIsRestartedAndPlayedOn) {
    std::filesystem::path profile = std::filesystem::temp_directory_path() / "tesslin-bot-silent-start.json";
    std::ofstream(profile) << R"({"start": {"direct": {"silent": 0.5}, "mediation": {"silent": 0.5}}})";
    Autoplay::Bot::Options options = Levels(2, kSilentFirstStartSeed);
    options.faults = profile;
    Played played = Play(options);
    std::filesystem::remove(profile);
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_EQ(played.summary.levels, 2);
    EXPECT_GE(played.summary.restarts, 1) << played.output;
    EXPECT_THAT(played.output, HasSubstr(fmt::format("{} restarts after a held start-up", played.summary.restarts)));
}

// Held with every start answered (here the world's settings silence the starts, which the fault
// profile knows nothing of), start-up is the game stuck.
TEST_F(BotTest, AStartUpHeldWithNoSilentStartDrawnStopsTheRun) {
    Played played = Play(Levels(1, 5), [](HeadlessApp&, long long frame) {
        if (frame != 1) return;
        auto& settings = const_cast<Sim::SimSettings&>(Sim::Settings());  // the bot's own world
        settings.start["direct"] = Sim::StartOutcome::Silent;
    });
    EXPECT_EQ(played.status, 1);
    ASSERT_EQ(played.summary.failures.size(), 1u) << played.output;
    EXPECT_THAT(played.summary.failures[0], HasSubstr("start-up has held for 90 s"));
    EXPECT_EQ(played.summary.restarts, 0);
}

}  // namespace
