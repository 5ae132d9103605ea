// The consent string both ways: cores made from the fuzzer's bytes, every field anywhere within
// its width, are written and read back to the same core, whatever segments follow the core's '.';
// and the purposes' text form and bit form agree.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

#include "fuzz/FuzzHarness.h"
#include "platform/sdk/TcString.h"
#include "support/TcCoreExpect.h"

namespace {

// A core whose every field is a function of `bytes` and within the width the format gives it.
Sdk::TcCore CoreFrom(std::string_view bytes) {
    std::seed_seq seed(bytes.begin(), bytes.end());
    std::mt19937_64 random(seed);
    auto upTo = [&](uint64_t highest) { return std::uniform_int_distribution<uint64_t>(0, highest)(random); };
    auto letters = [&] { return std::string{static_cast<char>('A' + upTo(25)), static_cast<char>('A' + upTo(25))}; };
    // Ids 1 … highest: none, a few scattered, or long runs, so that both of the writer's forms show.
    auto ids = [&](int highest) {
        std::set<int> set;
        if (highest < 1) return std::vector<int>{};
        switch (upTo(2)) {
            case 0:
                for (uint64_t n = upTo(6); n > 0; --n)
                    set.insert(1 + static_cast<int>(upTo(static_cast<uint64_t>(highest - 1))));
                break;
            case 1:
                for (uint64_t n = upTo(3); n > 0; --n) {
                    int first = 1 + static_cast<int>(upTo(static_cast<uint64_t>(highest - 1)));
                    int last = std::min(highest, first + static_cast<int>(upTo(400)));
                    for (int id = first; id <= last; ++id)
                        set.insert(id);
                }
                break;
            default:
                break;
        }
        return std::vector<int>(set.begin(), set.end());
    };
    auto section = [&] {
        Sdk::TcVendorSection s;
        s.maxVendorId = static_cast<int>(upTo(1) ? upTo(1200) : upTo(65535));
        s.vendors = ids(s.maxVendorId);
        return s;
    };
    Sdk::TcCore core;
    core.created = static_cast<int64_t>(upTo((uint64_t{1} << 36) - 1));
    core.lastUpdated = static_cast<int64_t>(upTo((uint64_t{1} << 36) - 1));
    core.cmpId = static_cast<int>(upTo(4095));
    core.cmpVersion = static_cast<int>(upTo(4095));
    core.consentScreen = static_cast<int>(upTo(63));
    core.consentLanguage = letters();
    core.vendorListVersion = static_cast<int>(upTo(4095));
    core.policyVersion = static_cast<int>(upTo(63));
    core.isServiceSpecific = upTo(1);
    core.useNonStandardTexts = upTo(1);
    core.specialFeatureOptIns = static_cast<uint32_t>(upTo(4095));
    core.purposeConsents = static_cast<uint32_t>(upTo((1u << 24) - 1));
    core.purposeLegitimateInterests = static_cast<uint32_t>(upTo((1u << 24) - 1));
    core.purposeOneTreatment = upTo(1);
    core.publisherCountryCode = letters();
    core.vendorConsents = section();
    core.vendorLegitimateInterests = section();
    for (uint64_t n = upTo(3); n > 0; --n)
        core.publisherRestrictions.push_back(
            {static_cast<int>(upTo(63)), static_cast<int>(upTo(3)), ids(static_cast<int>(upTo(65535)))});
    return core;
}

TEST(FuzzConsentString, AnyCoreWithinItsWidthsReadsBackAsWritten) {
    Fuzz::Harness harness({"", "a", "CP", "consent"}, {".", "A", "_", "-", "z9"}, /*maxLength=*/64);
    harness.Run(
        [](std::string_view input) {
            const Sdk::TcCore core = CoreFrom(input);
            const std::string written = Sdk::EncodeTcCore(core);
            ASSERT_FALSE(written.empty());
            ASSERT_EQ(written.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                      std::string::npos)
                << written;
            const Sdk::TcDecodeResult read = Sdk::DecodeTcCore(written);
            ASSERT_TRUE(read.core) << read.error;
            ExpectSameTcCore(*read.core, core);
            // Whatever segments follow, the core reads the same.
            const Sdk::TcDecodeResult withSegments = Sdk::DecodeTcCore(written + "." + std::string(input));
            ASSERT_TRUE(withSegments.core) << withSegments.error;
            ExpectSameTcCore(*withSegments.core, core);
            // The purposes as the kit's text and back.
            EXPECT_EQ(Sdk::PurposeBits(core.PurposeConsentsText(24)), core.purposeConsents);
        },
        Fuzz::Iterations(2000));
}

}  // namespace
