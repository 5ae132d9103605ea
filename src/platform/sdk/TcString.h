#pragma once
// The IAB TCF v2 consent string's core segment: bit-packed fields, base64url without padding, the
// segment before the first '.' of a TC string. The consent kit writes one for the answer its form
// stored; the reader decodes one back, for tests of what the kit wrote and for whatever reads the
// string on a device. The reader takes any text and never reads past what it was given: a wrong
// character, a truncated field or a version it does not know is an error naming the field.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Sdk {

// A set of vendor ids as the core string stores them (ids from 1 to maxVendorId).
struct TcVendorSection {
    int maxVendorId = 0;
    std::vector<int> vendors;  // ascending, without repeats
};

struct TcPublisherRestriction {
    int purposeId = 0;
    int restrictionType = 0;  // 0 not allowed, 1 require consent, 2 require legitimate interest
    std::vector<int> vendors;
};

struct TcCore {
    int version = 2;
    int64_t created = 0;      // deciseconds since 1970-01-01 UTC
    int64_t lastUpdated = 0;  // deciseconds since 1970-01-01 UTC
    int cmpId = 0;
    int cmpVersion = 0;
    int consentScreen = 0;
    std::string consentLanguage = "EN";  // two letters A-Z
    int vendorListVersion = 0;
    int policyVersion = 0;
    bool isServiceSpecific = false;
    bool useNonStandardTexts = false;
    uint32_t specialFeatureOptIns = 0;  // 12 bits, feature 1 in the highest
    uint32_t purposeConsents = 0;       // 24 bits, purpose 1 in the highest
    uint32_t purposeLegitimateInterests = 0;
    bool purposeOneTreatment = false;
    std::string publisherCountryCode = "AA";
    TcVendorSection vendorConsents;
    TcVendorSection vendorLegitimateInterests;
    std::vector<TcPublisherRestriction> publisherRestrictions;

    // Purpose n (1 … 24) given.
    bool PurposeConsent(int purpose) const;
    // The purposes as the "IABTCF_PurposeConsents" text: character n for purpose n + 1, `count` of them.
    std::string PurposeConsentsText(int count) const;
};

// Builds the purpose bits from a "IABTCF_PurposeConsents"-style text ('1' at index n: purpose n+1);
// characters beyond purpose 24 are ignored and anything but '1' counts as not given.
uint32_t PurposeBits(std::string_view purposes);

// The base64url (no padding) core segment of `core`. Fields are stored in their widths; a value
// that does not fit its field is cut to it, as a writer of the format would refuse to do, so keep
// them in range.
std::string EncodeTcCore(const TcCore& core);

struct TcDecodeResult {
    std::optional<TcCore> core;
    std::string error;  // empty when decoded
};

// Reads the core segment of a TC string (the text up to the first '.').
TcDecodeResult DecodeTcCore(std::string_view tcString);

}  // namespace Sdk
