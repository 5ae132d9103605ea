/*
 * Runs non-fatal gtest checks over the scalar, purpose and vendor fields, then a fatal size check
 * that guards the index-by-index walk over the publisher restrictions.
 */
#pragma once
// Field-by-field comparison of two decoded TC string cores, for tests that write a core and read it
// back: each field that differs fails on its own line.

#include <gtest/gtest.h>

#include <cstddef>

#include "platform/sdk/TcString.h"

// Must keep returning void, because the ASSERT_EQ below expands to a plain return.
inline void ExpectSameTcCore(const Sdk::TcCore& a, const Sdk::TcCore& b) {
    EXPECT_EQ(a.version, b.version);
    EXPECT_EQ(a.created, b.created);
    EXPECT_EQ(a.lastUpdated, b.lastUpdated);
    EXPECT_EQ(a.cmpId, b.cmpId);
    EXPECT_EQ(a.cmpVersion, b.cmpVersion);
    EXPECT_EQ(a.consentScreen, b.consentScreen);
    EXPECT_EQ(a.consentLanguage, b.consentLanguage);
    EXPECT_EQ(a.vendorListVersion, b.vendorListVersion);
    EXPECT_EQ(a.policyVersion, b.policyVersion);
    EXPECT_EQ(a.isServiceSpecific, b.isServiceSpecific);
    EXPECT_EQ(a.useNonStandardTexts, b.useNonStandardTexts);
    EXPECT_EQ(a.specialFeatureOptIns, b.specialFeatureOptIns);
    EXPECT_EQ(a.purposeConsents, b.purposeConsents);
    EXPECT_EQ(a.purposeLegitimateInterests, b.purposeLegitimateInterests);
    EXPECT_EQ(a.purposeOneTreatment, b.purposeOneTreatment);
    EXPECT_EQ(a.publisherCountryCode, b.publisherCountryCode);
    // The maximum id is compared apart from the vendors, so a differing bound shows even when the
    // vendors match.
    EXPECT_EQ(a.vendorConsents.maxVendorId, b.vendorConsents.maxVendorId);
    EXPECT_EQ(a.vendorConsents.vendors, b.vendorConsents.vendors);
    EXPECT_EQ(a.vendorLegitimateInterests.maxVendorId, b.vendorLegitimateInterests.maxVendorId);
    EXPECT_EQ(a.vendorLegitimateInterests.vendors, b.vendorLegitimateInterests.vendors);
    // With sizes 2 and 1 the loop would read b's entry 1 past its end, so a mismatch leaves this
    // helper here; the calling test still carries on.
    ASSERT_EQ(a.publisherRestrictions.size(), b.publisherRestrictions.size());
    for (std::size_t i = 0; i < a.publisherRestrictions.size(); ++i) {
        // Entries pair up by position, so equal restrictions in a different order fail.
        EXPECT_EQ(a.publisherRestrictions[i].purposeId, b.publisherRestrictions[i].purposeId);
        EXPECT_EQ(a.publisherRestrictions[i].restrictionType, b.publisherRestrictions[i].restrictionType);
        EXPECT_EQ(a.publisherRestrictions[i].vendors, b.publisherRestrictions[i].vendors);
    }
}
