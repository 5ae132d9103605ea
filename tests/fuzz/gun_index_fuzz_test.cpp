// The saved gun model ("CurrentGunIndex") as a damaged or edited preferences file leaves it: any
// 32-bit number (mostly near the edges of the carrier's four models), a text, or nothing at all,
// made from the fuzzer's bytes. Whatever it holds, the carrier launches and runs; every read is a
// model of the list; a number outside the list reads as the nearest model, is saved back as that
// and reported once, naming the key and the value; a number in the list, a text and a missing key
// read as the game always read them, stay as they were and are not reported; and the gun upgrade
// (the model after the one read) saves a model of the list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz/FuzzHarness.h"
#include "run/CarrierFixture.h"

namespace RunTest {
namespace {

class FuzzGunIndex : public CarrierTest {
protected:
    static constexpr std::string_view kKey = "CurrentGunIndex";

    // The saved value made from `bytes`: nullopt for a missing key.
    static std::optional<PrefValue> SavedFrom(std::string_view bytes) {
        std::seed_seq seed(bytes.begin(), bytes.end());
        std::mt19937 random(seed);
        const int32_t edges[] = {std::numeric_limits<int32_t>::min(), -1000, -2, -1, 0, 1, 2, 3, 4, 5, 1000,
                                 std::numeric_limits<int32_t>::max()};
        switch (random() % 6) {
            case 0:
                return std::nullopt;
            case 1:
                // A text where a number belongs: the bytes themselves, digits included.
                return PrefValue(std::string(bytes));
            case 2:
                return PrefValue(static_cast<int32_t>(random()));
            case 3:
                return PrefValue(static_cast<int32_t>(random() % 12) - 4);
            default:
                return PrefValue(edges[random() % std::size(edges)]);
        }
    }

    int Reports() const {
        int n = 0;
        for (const auto& line : log.Lines())
            n += line.text.find("under \"CurrentGunIndex\"") != std::string::npos;
        return n;
    }
};

TEST_F(FuzzGunIndex, ReadsAModelSavesBackOnlyWhatWasOutsideAndReportsItOnce) {
    const int32_t last = static_cast<int32_t>(settings.size()) - 1;
    Fuzz::Harness harness({"", "0", "3", "4", "-1", "99", "2147483647", "gun"}, {"-", "0", "9", "\xff", " "},
                          /*maxLength=*/24);
    harness.Run(
        [&](std::string_view input) {
            const std::optional<PrefValue> saved = SavedFrom(input);
            prefs = MemoryPrefsStore();
            prefs.SetInt("TutorialDone", 1);
            if (saved) prefs.Set(kKey, *saved);
            log.Clear();
            Launch();
            RunFor(0.2f);

            const int32_t* number = saved ? std::get_if<int32_t>(&*saved) : nullptr;
            const bool outside = number && (*number < 0 || *number > last);
            const int32_t expected = number ? std::clamp(*number, 0, last) : 0;
            for (int read = 0; read < 3; ++read) {
                const int32_t index = guns->CurrentGunIndex();
                ASSERT_EQ(index, expected);
                ASSERT_NE(guns->CurrentGunSettings(), nullptr);
                EXPECT_EQ(guns->CurrentGunSettings()->damage, settings[static_cast<std::size_t>(index)].damage);
                EXPECT_EQ(guns->AllGunsUnlocked(), index == last);
            }
            if (outside) {
                EXPECT_EQ(prefs.Get(kKey), std::optional<PrefValue>(expected)) << "not saved back";
            } else {
                EXPECT_EQ(prefs.Get(kKey), saved) << "changed though the game could have written it";
            }
            const std::string named = number ? "saved value " + std::to_string(*number) + " under" : "under";
            EXPECT_EQ(Reports(), outside ? 1 : 0);
            if (outside) {
                EXPECT_TRUE(log.Contains(named)) << named;
            }

            // The upgrade the panel gives: the next model, or the last one kept.
            guns->SetCurrentGunIndex(guns->CurrentGunIndex() + 1);
            EXPECT_EQ(prefs.Get(kKey), std::optional<PrefValue>(std::min(expected + 1, last)));
        },
        Fuzz::Iterations(1000));
}

}  // namespace
}  // namespace RunTest
