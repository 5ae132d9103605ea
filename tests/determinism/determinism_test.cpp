#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Random.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SqlitePrefsStore.h"
#include "platform/host/PathResolver.h"
#include "platform/host/ScenarioRunner.h"
#include "platform/host/TestScenes.h"
#include "presentation/CurrencyManager.h"
#include "scenes/GameScenes.h"

// A played session must end the same way for the same seed: in this run and the next, in the
// release and the sanitizer builds, before and after a change that was not meant to change
// behaviour. Each session's end (what the running app drew, saved values, log, outbox) is hashed
// with FNV-1a 64, a hash that is the same everywhere (unlike std::hash), and compared with the
// hashes checked in beside this file. A change that moves them on purpose records the new ones with
// scripts/update-determinism-hashes (docs/determinism.md says when and how).

namespace {

using namespace Engine;
using namespace Engine::Host;

const std::filesystem::path kExpectedFile =
    std::filesystem::path(TESSLIN_SOURCE_DIR) / "tests" / "determinism" / "expected-hashes.txt";

uint64_t Fnv1a64(std::string_view bytes) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string Hex(uint64_t value) {
    static const char* digits = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        out[static_cast<std::size_t>(i)] = digits[value & 0xf];
    return out;
}

// A session is played in parts on one running driver; after each part the test also notes what
// the running app drew that no saved value shows (the sky) and where its generators stand, so that
// a draw added, dropped or changed there moves the hash too.
struct Session {
    const char* name;
    std::vector<const char*> parts;
    std::vector<const char*> readings;  // driver paths read after each part, for draws kept only in memory
};

// The engine's own test scenes: dice rolls saved, logged and sent to the outbox, a scene hop after
// a relaunch.
const Session kEngineJourney{"engine-journey",
                             {"launch-scene 100\n"
                              "wait 2.5\n",
                              "prefs Coins 7\n"
                              "kill\n"
                              "editor SceneHopper.hopAfter 0.5\n"
                              "launch-scene 100\n"
                              "wait 1\n"
                              "expect scene 101\n",
                              "quit\n"},
                             {"DiceProbe.spin"}};

// The merge phase: gifts opened into random levels, purchases, a merge with its coin burst, a sale,
// a kill and a second launch with its own sky.
const Session kMergePhase{"merge-phase",
                          {"prefs TutorialDone 1\n"
                           "prefs Gold 1000\n"
                           "prefs \"BulletGridCell :(0, 0)\" -1\n"
                           "prefs \"BulletGridCell :(1, 0)\" -1\n"
                           "prefs \"BulletGridCell :(2, 0)\" -1\n"
                           "prefs \"BulletGridCell :(3, 0)\" 12\n"
                           "prefs \"BulletGridCell :(4, 0)\" 1\n"
                           "launch-scene 1\n"
                           "wait 2.5\n"
                           "tap-cell 0 0\n"
                           "tap-cell 1 0\n"
                           "tap-cell 2 0\n"
                           "tap SpawnBulletBtn\n"
                           "tap SpawnBulletBtn\n"
                           "drag-cell 0 1 to-cell 4 0\n"
                           // Mid-burst, if the merge met the collect mission.
                           "wait 0.5\n",
                           "drag-cell 0 0 to-bin\n"
                           "wait 2\n",
                           "kill\n"
                           "launch-scene 1\n"
                           "wait 2.5\n"
                           "drag-cell 1 0 to-cell 2 0\n"
                           "wait 1\n",
                           "quit\n"},
                          {}};

// A whole level: the bricks and boosters drawn at Shoot and at the start, the automatic run, the
// hand-over, the steered run to its first stop, "No thanks", the plain claim and the next level's
// start with its gift cells. Where the carrier and the guns stand is read after each part.
const Session kWholeLevel{
    "whole-level",
    {"prefs TutorialDone 1\n"
     "prefs \"BulletGridCell :(1, 0)\" 6\n"
     "prefs \"BulletGridCell :(2, 0)\" 5\n"
     "prefs \"BulletGridCell :(3, 0)\" 2\n"
     "prefs \"BulletGridCell :(2, 1)\" 7\n"
     "launch-scene 1\n"
     "wait 2.5\n"
     "tap ShootBulletsBtn\n"
     "wait-until value PlayerMovement.moveSideways == 1 timeout 30\n",
     "wait 0.05\n"
     "hold\n"
     "steer 2\n"
     "wait-until active GameManager.continuePanel timeout 60\n"
     "release\n",
     "tap NoThanksContinuePanelBtn\n"
     "tap NoThanksLevelCompletePanelBtn\n"
     "wait 1\n",
     "quit\n"},
    {"PlayerMovement.transformToMove.transform.localPosition.z",
     "PlayerMovement.transformToMove.transform.localPosition.x", "GunsHolder.selectedGuns.length",
     "GunsHolder.fireRate", "GlobalValues.CashPickedByPlayer", "GlobalValues.GiftsPickedByPlayer"}};

// A first session with its ads, from a fresh install: start-up and the first loads on both
// simulated networks, the banner, the tutorial, a run continued by a rewarded video watched to the
// end, the level-complete interstitial and the revenue reports. The ad statuses, what the phone's
// screen showed and the networks' counts are read after each part; the ad events are in the log
// and the outboxes.
const Session kAdSession{
    "ad-session",
    {"remote AdOnGameEnd \"true\"\n"
     "remote AdTime \"3\"\n"
     "launch\n"
     "wait-until scene 1 timeout 20\n"
     "wait 1\n",
     "drag-cell 0 0 to-cell 1 0\n"
     "wait 1.5\n"
     "tap SpawnBulletBtn\n"
     "wait-until value AdsManager.MaxRewardedCallBack == 1 timeout 40\n",
     "tap ShootBulletsBtn\n"
     "wait-until value PlayerMovement.moveSideways == 1 timeout 20\n"
     "wait 0.05\n"
     "hold\n"
     "wait-until active GameManager.continuePanel timeout 60\n"
     "release\n"
     "tap OnClickContinueLevelButton\n"
     "wait 6.5\n",
     "wait 3.5\n"
     "hold\n"
     "release\n"
     "hold\n"
     "wait-until active GameManager.levelCompletePanel timeout 60\n"
     "release\n"
     "wait 6.5\n",
     "tap NoThanksLevelCompletePanelBtn\n"
     "wait 1\n",
     "quit\n"},
    {"AdsManager.AppOpenCallBack", "AdsManager.MaxBannerCallBack", "AdsManager.AdmobBannerCallBack",
     "AdsManager.MaxSquareBannerCallBack", "AdsManager.AdmobSquareBannerCallBack",
     "AdsManager.AdmobIntersitialCallBack", "AdsManager.MaxIntersitialCallBack", "AdsManager.MaxRewardedCallBack",
     "AdsManager.AdmobRewardedCallBack", "AdsManager.CurrentRequestInProcess", "AdViewer.shown",
     "AdViewer.directBanners", "AdViewer.mediationBanners", "MediationAds.rewardedRewards",
     "MediationAds.interstitialShows", "DirectAds.interstitialShows", "CustomAdsScript.AdTimeExtra"}};

const Session kSessions[] = {kEngineJourney, kMergePhase, kWholeLevel, kAdSession};
const uint64_t kSeeds[] = {1, 2, 42};

class DeterminismTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestScenes::Register(host);
        Tesslin::Scenes::Register(host);
        root =
            std::filesystem::temp_directory_path() / ("tesslin-determinism-" + std::to_string(::getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // What a session leaves behind: what the running app showed after each part (`running`), and
    // every saved value of both stores, the log and each service's outbox (`kept`).
    struct End {
        std::string running, kept;
        std::string All() const { return running + kept; }
    };
    End Play(const Session& session, uint64_t seed) {
        const std::filesystem::path folder =
            root / (std::string(session.name) + "-" + std::to_string(seed) + "-" + std::to_string(plays_++));
        std::ostringstream out;
        ScenarioRunner::Options options;
        options.file = std::string(session.name) + ".scn";
        options.dataDir = folder;
        options.seed = seed;
        std::ostringstream running, end;
        {
            ScenarioRunner runner(host, options, out);
            for (std::size_t part = 0; part < session.parts.size(); ++part) {
                const int status = runner.Run(session.parts[part]);
                EXPECT_EQ(status, 0) << session.name << " seed " << seed << ", part " << part << ":\n" << out.str();
                if (!Runtime::HasCurrent()) continue;
                // A copy, so that looking does not move the app's own generator.
                Rng generator = Runtime::Current().random;
                running << "== running after part " << part << ": sky \"" << Runtime::Current().skybox
                        << "\", next draw " << generator.Next();
                // The coin store draws its burst spots from a generator of its own; the coins show
                // them while they are out.
                if (CurrencyManager* coins = CurrencyManager::instance.Get(); coins && coins->random) {
                    Rng coinGenerator = *coins->random;
                    running << ", next coin draw " << coinGenerator.Next() << ", coins";
                    for (const Currency& currency : coins->currencies)
                        if (GameObject* container = currency.animation.Get())
                            for (Transform* coin : container->transform()->children())
                                if (coin->gameObject()->activeSelf())
                                    running << " (" << coin->localPosition.x << ", " << coin->localPosition.y << ")";
                }
                for (const char* path : session.readings) {
                    const std::optional<double> value = NumberOf(Resolve(Runtime::Current(), path));
                    running << ", " << path << " " << (value ? std::to_string(*value) : std::string("unresolved"));
                }
                running << "\n";
            }
        }

        for (const char* store : {"prefs.db", "shared_prefs.db"}) {
            end << "== " << store << "\n";
            if (!std::filesystem::exists(folder / store)) continue;
            auto prefs = SqlitePrefsStore::Open(folder / store);
            for (const auto& [key, value] : prefs->All()) {
                if (const auto* i = std::get_if<int32_t>(&value))
                    end << key << " = " << *i << "\n";
                else
                    end << key << " = \"" << std::get<std::string>(value) << "\"\n";
            }
        }
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name == "tesslin.log" || (name.rfind("outbox-", 0) == 0 && entry.path().extension() == ".jsonl"))
                files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            std::ifstream in(file, std::ios::binary);
            end << "== " << file.filename().string() << "\n" << in.rdbuf();
        }
        if (const char* dump = std::getenv("TESSLIN_DETERMINISM_DUMP")) {
            std::filesystem::create_directories(dump);
            std::ofstream(std::filesystem::path(dump) /
                          (std::string(session.name) + "-" + std::to_string(seed) + ".txt"))
                << running.str() << end.str();
        }
        return {running.str(), end.str()};
    }

    SceneRegistry scenes;
    HostRegistration host{scenes};
    std::filesystem::path root;

private:
    int plays_ = 0;
};

using Expected = std::map<std::pair<std::string, uint64_t>, std::string>;

Expected ReadExpected() {
    Expected expected;
    std::ifstream in(kExpectedFile);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string session, hash;
        uint64_t seed = 0;
        if (fields >> session >> seed >> hash) expected[{session, seed}] = hash;
    }
    return expected;
}

void WriteExpected(const Expected& hashes) {
    std::ofstream out(kExpectedFile);
    out << "# How each played session of tests/determinism/determinism_test.cpp ends, per seed:\n"
           "# session, seed, FNV-1a 64 of how it ends (what the running app drew, saved values, log, outbox).\n"
           "# Written by scripts/update-determinism-hashes; see docs/determinism.md before running it.\n";
    for (const auto& [key, hash] : hashes)
        out << key.first << " " << key.second << " " << hash << "\n";
}

TEST_F(DeterminismTest, EverySessionEndsWhereTheCheckedInHashesSayForEachSeed) {
    Expected actual;
    for (const Session& session : kSessions)
        for (uint64_t seed : kSeeds)
            actual[{session.name, seed}] = Hex(Fnv1a64(Play(session, seed).All()));

    if (std::getenv("TESSLIN_UPDATE_DETERMINISM_HASHES")) {
        WriteExpected(actual);
        std::cout << "recorded " << actual.size() << " hashes in " << kExpectedFile.string() << "\n";
        return;
    }
    const Expected expected = ReadExpected();
    ASSERT_FALSE(expected.empty()) << "no hashes in " << kExpectedFile.string();
    for (const auto& [key, hash] : actual) {
        auto it = expected.find(key);
        if (it == expected.end()) {
            ADD_FAILURE() << key.first << " seed " << key.second << " has no checked-in hash (it ends at " << hash
                          << ")";
            continue;
        }
        EXPECT_EQ(hash, it->second) << key.first << " seed " << key.second
                                    << " ends elsewhere than it did: find out why before recording it anew with "
                                       "scripts/update-determinism-hashes (docs/determinism.md)";
    }
    for (const auto& [key, hash] : expected)
        EXPECT_TRUE(actual.count(key)) << key.first << " seed " << key.second << " is checked in but no longer played";
}

// Without this half, a session in which no draw happens at all would pass the check above. It
// looks at what the session keeps only: where a generator stands differs by seed even when
// nothing is drawn.
TEST_F(DeterminismTest, AnotherSeedEndsElsewhere) {
    for (const Session& session : kSessions) {
        std::set<std::string> ends;
        for (uint64_t seed : kSeeds)
            ends.insert(Play(session, seed).kept);
        EXPECT_EQ(ends.size(), std::size(kSeeds)) << session.name << ": two seeds end the same way";
    }
}

// A launch starts every in-memory value afresh, so a second play in the same process ends the same.
TEST_F(DeterminismTest, TheSameSeedPlayedTwiceInOneProcessEndsTheSame) {
    for (const Session& session : kSessions)
        EXPECT_EQ(Play(session, 7).All(), Play(session, 7).All()) << session.name;
}

}  // namespace
