// The game's saved numbers as a damaged or edited preferences file leaves them: the spawn level,
// the collect mission's target and every cell of the board, each any 32-bit number (mostly near its
// range's edges), made from the fuzzer's bytes. Whatever they hold, the merge phase starts and plays
// a second; every value reads within its range; each one that was outside is reported once, naming
// its key and value, and nothing in range is reported.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <random>
#include <string>

#include "fuzz/FuzzHarness.h"
#include "support/MergePhaseFixture.h"

namespace GameTest {
namespace {

using Tesslin::MissionsManager;

class FuzzSavedValues : public MergePhaseTest {
protected:
    static std::string CellKey(int x, int y) {
        return "BulletGridCell :(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    }

    // Saved values made from `bytes`, by key.
    static std::map<std::string, int32_t> ValuesFrom(std::string_view bytes) {
        std::seed_seq seed(bytes.begin(), bytes.end());
        std::mt19937 random(seed);
        auto value = [&]() -> int32_t {
            const int32_t edges[] = {std::numeric_limits<int32_t>::min(), -1000, -3, -2, -1, 0, 1, 2, 39, 40, 41,
                                     1000, std::numeric_limits<int32_t>::max()};
            switch (random() % 3) {
                case 0:
                    return edges[random() % std::size(edges)];
                case 1:
                    return static_cast<int32_t>(random() % 46) - 3;
                default:
                    return static_cast<int32_t>(random());
            }
        };
        std::map<std::string, int32_t> values;
        for (const char* key : {"SpawnBulletLevel", "CM_Level", "CM_Target"})
            if (random() % 4 != 0) values[key] = value();
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x)
                if (random() % 3 == 0) values[CellKey(x, y)] = value();
        return values;
    }

    static bool InRange(const std::string& key, int32_t v) {
        if (key == "SpawnBulletLevel" || key == "CM_Level") return v >= 1 && v <= 40;
        if (key == "CM_Target") return v >= 1;
        return v >= -2 && v <= 40;  // a cell: an offer, a gift, empty or a bullet level
    }
};

TEST_F(FuzzSavedValues, ReadWithinTheirRangesAndReportedOnceWhenOutside) {
    Fuzz::Harness harness({"", "a", "gold", "missions"}, {"x", "0", "\xff"}, /*maxLength=*/32);
    harness.Run(
        [&](std::string_view input) {
            const std::map<std::string, int32_t> saved = ValuesFrom(input);
            prefs = MemoryPrefsStore();
            SetTutorialDone(true);
            for (const auto& [key, v] : saved)
                prefs.SetInt(key, v);
            log.Clear();
            Launch();
            RunFor(1.f);
            const int32_t spawn = MissionsManager::SpawnBulletLevel();
            EXPECT_TRUE(spawn >= 1 && spawn <= 40) << spawn;
            const Vector2Int target = missions->CollectMissionTarget();
            EXPECT_TRUE(target.x >= 1 && target.x <= 40) << target.x;
            EXPECT_GE(target.y, 1);
            for (int y = 0; y < kRows; ++y)
                for (int x = 0; x < kColumns; ++x) {
                    const int32_t cell = grid->gridCells(x, y)->CellValue();
                    EXPECT_TRUE(cell >= -2 && cell <= 40) << CellKey(x, y) << " " << cell;
                }
            const std::vector<std::string> errors = ErrorLines();
            for (const auto& [key, v] : saved) {
                const std::string named = "saved value " + std::to_string(v) + " under \"" + key + "\"";
                int reports = 0;
                for (const std::string& line : errors)
                    reports += line.find(named) != std::string::npos;
                EXPECT_EQ(reports, InRange(key, v) ? 0 : 1) << named;
            }
        },
        Fuzz::Iterations(1000));
}

}  // namespace
}  // namespace GameTest
