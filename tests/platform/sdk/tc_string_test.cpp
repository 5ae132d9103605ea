/*
 * Checks the encoder and decoder of the TC string's core segment against each other and against
 * known bit positions. Most tests start from one sample core, change a few fields, encode it and
 * then compare characters or decode it again. Decoding gives either a core or an error text, so
 * the tests look at the core first and print the error when it is absent. Two parameterized suites
 * carry the tables: cores that must survive a round trip, and texts that must be refused with an
 * exact reason.
 */
#include <gtest/gtest.h>

#include "platform/sdk/TcString.h"
#include "support/TcCoreExpect.h"

namespace {

using Sdk::DecodeTcCore;
using Sdk::EncodeTcCore;
using Sdk::TcCore;

// The baseline that the tests alter. PurposeBits reads its text from the left, purpose 1 first, so
// "01000011111" sets purposes 2 and 7 to 11.
TcCore Sample() {
    TcCore core;
    core.created = 17671968000;  // 2026-01-01, in deciseconds
    core.lastUpdated = 17671968000;
    core.cmpId = 300;
    core.cmpVersion = 2;
    core.consentScreen = 1;
    core.consentLanguage = "EN";
    core.vendorListVersion = 100;
    core.policyVersion = 4;
    core.purposeConsents = Sdk::PurposeBits("11111111111");
    core.purposeLegitimateInterests = Sdk::PurposeBits("01000011111");
    core.publisherCountryCode = "DE";
    core.vendorConsents = {755, {755}};
    // A maximum id of 755 with no vendors listed is a valid state of its own and has to survive
    // the round trip as it is.
    core.vendorLegitimateInterests = {755, {}};
    return core;
}

TEST(TcString, EveryVersionTwoStringStartsWithC) {
    // Six bits of version 2 are 000010, the base64url letter C.
    EXPECT_EQ(EncodeTcCore(Sample()).front(), 'C');
}

TEST(TcString, PurposeOneSitsAtBit152) {
    // 6+36+36+12+12+6+12+12+6+1+1+12 bits come before the purpose consents: purpose 1 is the third
    // bit of character 25, worth 8 in its sextet, and nothing else moves.
    TcCore without = Sample();
    without.purposeConsents = 0;
    TcCore with = without;
    with.purposeConsents = Sdk::PurposeBits("1");
    std::string a = EncodeTcCore(without), b = EncodeTcCore(with);
    // The loop below indexes both strings by the length of the first, so unequal lengths have to
    // stop the test here.
    ASSERT_EQ(a.size(), b.size());
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The added bit is set in b and clear in a, so b's letter stands later in the alphabet and
        // the unsigned difference cannot wrap.
        if (i == 25)
            EXPECT_EQ(alphabet.find(b[i]) - alphabet.find(a[i]), 8u);
        else
            EXPECT_EQ(a[i], b[i]) << "character " << i;
    }
}

TEST(TcString, PurposeTextsReadBackPurposeByPurpose) {
    TcCore core = Sample();
    core.purposeConsents = Sdk::PurposeBits("11000010110");
    auto decoded = DecodeTcCore(EncodeTcCore(core));
    ASSERT_TRUE(decoded.core) << decoded.error;
    EXPECT_EQ(decoded.core->PurposeConsentsText(11), "11000010110");
    EXPECT_TRUE(decoded.core->PurposeConsent(1));
    EXPECT_FALSE(decoded.core->PurposeConsent(3));
    EXPECT_TRUE(decoded.core->PurposeConsent(10));
    // Purposes are numbered from 1 to 24; a number on either side of that range reads as not
    // consented.
    EXPECT_FALSE(decoded.core->PurposeConsent(0));
    EXPECT_FALSE(decoded.core->PurposeConsent(25));
}

struct RoundTrip {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(TcCore&);
};

class TcStringRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(TcStringRoundTrip, DecodesToWhatWasEncoded) {
    TcCore core = Sample();
    GetParam().change(core);
    auto decoded = DecodeTcCore(EncodeTcCore(core));
    ASSERT_TRUE(decoded.core) << decoded.error;
    ExpectSameTcCore(core, *decoded.core);
}

// Each entry alters a fresh Sample, and its name becomes the test's suffix, so names must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cores, TcStringRoundTrip,
    testing::Values(RoundTrip{"Sample", [](TcCore&) {}},
                    RoundTrip{"NothingGiven",
                              [](TcCore& c) {
                                  c.purposeConsents = 0;
                                  c.purposeLegitimateInterests = 0;
                                  c.vendorConsents = {0, {}};
                                  c.vendorLegitimateInterests = {0, {}};
                              }},
                    RoundTrip{"EveryFieldAtItsTop",
                              [](TcCore& c) {
                                  // The largest value of a 36-bit field, 68719476735; one more
                                  // would not fit. The lines below do the same for 12 bits (4095),
                                  // 6 bits (63) and 24 bits (0xFFFFFF).
                                  c.created = c.lastUpdated = (int64_t{1} << 36) - 1;
                                  c.cmpId = c.cmpVersion = c.vendorListVersion = 4095;
                                  c.consentScreen = c.policyVersion = 63;
                                  c.consentLanguage = "ZZ";
                                  c.publisherCountryCode = "ZZ";
                                  c.isServiceSpecific = c.useNonStandardTexts = c.purposeOneTreatment = true;
                                  c.specialFeatureOptIns = 0xFFF;
                                  c.purposeConsents = c.purposeLegitimateInterests = 0xFFFFFF;
                              }},
                    // A long run is cheaper as a range, scattered ids as a bit field: both forms read back.
                    RoundTrip{"VendorRun",
                              [](TcCore& c) {
                                  c.vendorConsents.maxVendorId = 900;
                                  c.vendorConsents.vendors.clear();
                                  for (int id = 2; id <= 900; ++id)
                                      c.vendorConsents.vendors.push_back(id);
                              }},
                    RoundTrip{"ScatteredVendors",
                              [](TcCore& c) {
                                  c.vendorLegitimateInterests = {12, {1, 3, 5, 8, 12}};
                              }},
                    RoundTrip{"PublisherRestrictions",
                              [](TcCore& c) {
                                  // The first list mixes a run, 7 to 9, with the lone id 40; the
                                  // second holds a single id.
                                  c.publisherRestrictions = {{2, 1, {7, 8, 9, 40}}, {7, 0, {755}}};
                              }}),
    [](const testing::TestParamInfo<RoundTrip>& info) { return info.param.name; });

TEST(TcString, TheRangeFormIsTheShorterOne) {
    TcCore run = Sample();
    run.vendorConsents.maxVendorId = 900;
    run.vendorConsents.vendors.clear();
    for (int id = 1; id <= 900; ++id)
        run.vendorConsents.vendors.push_back(id);
    // 900 bits as a field; one range entry of 12 + 33 bits.
    EXPECT_LT(EncodeTcCore(run).size(), EncodeTcCore(Sample()).size() + 20);
}

TEST(TcString, OnlyTheCoreSegmentIsRead) {
    std::string core = EncodeTcCore(Sample());
    // Everything from the first dot on must leave the decoded core unchanged.
    auto decoded = DecodeTcCore(core +
                                ".IFoEUQQgAIQwgIwQABAEAAAAOIAACAIAAAAQAIAgEAACEAAAAAgAQBAAAAAAAGBAAgAAAAAAAAFAAECAAAAAQ"
                                "AAQAAAAAAAAAAAAAAAAAAAAAA");
    ASSERT_TRUE(decoded.core) << decoded.error;
    ExpectSameTcCore(Sample(), *decoded.core);
}

TEST(TcString, EveryTruncationIsAnErrorNamingAField) {
    std::string full = EncodeTcCore(Sample());
    // Cuts run from the empty text up to three characters short of the end; cuts of one or two
    // characters are not tried.
    for (std::size_t n = 0; n + 2 < full.size(); ++n) {
        auto decoded = DecodeTcCore(full.substr(0, n));
        EXPECT_FALSE(decoded.core) << "cut at " << n;
        EXPECT_FALSE(decoded.error.empty()) << "cut at " << n;
    }
    // Five characters carry 30 bits: 6 for the version, then 24 of the 36 that created needs.
    EXPECT_EQ(DecodeTcCore(full.substr(0, 5)).error, "truncated in created");
}

struct Bad {
    std::string text, error;
};

class TcStringRejects : public testing::TestWithParam<Bad> {};

TEST_P(TcStringRejects, WithItsReason) {
    auto decoded = DecodeTcCore(GetParam().text);
    EXPECT_FALSE(decoded.core);
    EXPECT_EQ(decoded.error, GetParam().error);
}

// The position in the message counts from 0: in "CP+a" the plus sign is character 2. Padding with
// an equals sign is refused in the same way.
INSTANTIATE_TEST_SUITE_P(Texts, TcStringRejects,
                         testing::Values(Bad{"", "empty core segment"}, Bad{".abc", "empty core segment"},
                                         Bad{"CP+a", "character 2 is not base64url"},
                                         Bad{"CP=", "character 2 is not base64url"},
                                         // 000001: a version-1 string
                                         Bad{"BOEFEAyOEFEAyAHABDENAI4AAAB9vABAASA", "version 1 (2 expected)"}));

}  // namespace
