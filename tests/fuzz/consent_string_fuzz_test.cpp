// The consent-string reader on outside text: thousands of random, truncated and mutated core
// segments. Whatever it is given it answers with a core or with a reason, never both, and a core it
// read writes back to one that reads the same.

#include <gtest/gtest.h>

#include "adapters/GDPRConsentHandler.h"
#include "fuzz/FuzzHarness.h"
#include "platform/sdk/TcString.h"

namespace {

std::vector<std::string> Corpus() {
    std::vector<std::string> corpus;
    for (const char* answer : {"11111111111", "11000010110", "00000000000", "1", "101010101010101010101010"}) {
        Sdk::TcCore core;
        core.created = core.lastUpdated = 17672256000;
        core.cmpId = 300;
        core.cmpVersion = 2;
        core.vendorListVersion = 100;
        core.policyVersion = 4;
        core.purposeConsents = Sdk::PurposeBits(answer);
        core.vendorConsents = {755, {755}};
        core.vendorLegitimateInterests = {12, {1, 3, 5, 8, 12}};
        core.publisherRestrictions = {{2, 1, {7, 8, 9, 40}}};
        corpus.push_back(Sdk::EncodeTcCore(core));
    }
    corpus.push_back(corpus.front() +
                     ".IFoEUQQgAIQwgIwQABAEAAAAOIAACAIAAAAQAIAgEAACEAAAAAgAQBAAAAAAAGBAAgAAAAAAAAFAAECAAAAAQAAQAAAAAAAA"
                     "AAAAAAAAAAAAAA");
    return corpus;
}

void ExpectSameMeaning(const Sdk::TcCore& a, const Sdk::TcCore& b) {
    EXPECT_EQ(a.created, b.created);
    EXPECT_EQ(a.cmpId, b.cmpId);
    EXPECT_EQ(a.consentLanguage, b.consentLanguage);
    EXPECT_EQ(a.purposeConsents, b.purposeConsents);
    EXPECT_EQ(a.purposeLegitimateInterests, b.purposeLegitimateInterests);
    EXPECT_EQ(a.publisherCountryCode, b.publisherCountryCode);
    EXPECT_EQ(a.vendorConsents.maxVendorId, b.vendorConsents.maxVendorId);
    EXPECT_EQ(a.vendorConsents.vendors, b.vendorConsents.vendors);
    EXPECT_EQ(a.vendorLegitimateInterests.vendors, b.vendorLegitimateInterests.vendors);
    ASSERT_EQ(a.publisherRestrictions.size(), b.publisherRestrictions.size());
    for (std::size_t i = 0; i < a.publisherRestrictions.size(); ++i)
        EXPECT_EQ(a.publisherRestrictions[i].vendors, b.publisherRestrictions[i].vendors);
}

TEST(FuzzConsentString, CoreSegments) {
    Fuzz::Harness harness(Corpus(),
                          {"A", "B", "C", "P", "_", "-", ".", "AAAA", "////", "////////", "CP", "gA", "Q", "z9"},
                          /*maxLength=*/200);
    harness.Run([](std::string_view input) {
        Sdk::TcDecodeResult read = Sdk::DecodeTcCore(input);
        ASSERT_NE(read.core.has_value(), !read.error.empty()) << "a core and a reason, or neither";
        if (!read.core) return;
        EXPECT_EQ(read.core->version, 2);
        Sdk::TcDecodeResult again = Sdk::DecodeTcCore(Sdk::EncodeTcCore(*read.core));
        ASSERT_TRUE(again.core) << again.error;
        ExpectSameMeaning(*read.core, *again.core);
    });
}

TEST(FuzzConsentString, PurposeTextsTheFormStored) {
    // Whatever the preference holds, the decision is one of the two rules' or the one before, and
    // a personalised decision implies the plain one's purposes were given too.
    Fuzz::Harness harness({"11111111111", "11000010110", "00000000000", "", "1111111111111111111111111"},
                          {"0", "1", "11", "00", "x", " "});
    harness.Run([](std::string_view input) {
        char decision = QuorvelMediation::GDPRConsentHandler::PersonalisedDecision(input, 'p');
        ASSERT_TRUE(decision == '1' || decision == '0' || decision == 'p') << decision;
        if (decision == 'p') return;
        for (int purpose : {1, 2, 7, 9, 10})
            EXPECT_EQ(input[static_cast<std::size_t>(purpose - 1)], '1');
        if (decision == '1') {
            for (int purpose : {3, 4})
                EXPECT_EQ(input[static_cast<std::size_t>(purpose - 1)], '1');
        }
    });
}

}  // namespace
