/*
 * Packs a consent record into a base64url text and unpacks it again. The fields carry no names or
 * marks in the bits, so EncodeTcCore and DecodeTcCore must keep the same order and widths; a
 * change to one needs its match in the other. BitWriter and BitReader move the bits, highest
 * first, and the section helpers handle vendor lists. Reading helpers report bad input by
 * throwing, and DecodeTcCore turns both kinds of exception into an error text.
 */
#include "platform/sdk/TcString.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Sdk {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The inverse of kAlphabet: 'A' is 0, 'a' 26, '0' 52 and '_' 63. Anything else gives -1, including
// the '+', '/' and '=' of plain base64.
int SextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

class BitWriter {
public:
    // Writes the low `width` bits, highest first. Higher bits are dropped: Put(9, 3) stores 001,
    // so the caller keeps values in range.
    void Put(uint64_t value, int width) {
        for (int i = width - 1; i >= 0; --i)
            bits_.push_back(((value >> i) & 1u) != 0);
    }
    void PutFlag(bool value) { bits_.push_back(value); }
    std::size_t size() const { return bits_.size(); }

    // Takes six bits per character and fills the last one up with zeros: eight set bits become
    // 111111 and 110000, which is "_w".
    std::string Base64Url() const {
        std::string out;
        for (std::size_t i = 0; i < bits_.size(); i += 6) {
            int sextet = 0;
            for (std::size_t j = 0; j < 6; ++j)
                sextet = (sextet << 1) | (i + j < bits_.size() && bits_[i + j] ? 1 : 0);
            out += kAlphabet[static_cast<std::size_t>(sextet)];
        }
        return out;
    }

private:
    std::vector<bool> bits_;
};

// Thrown when the bits run out. `field` is not copied, so it must outlive the throw; the callers
// pass string literals.
struct Truncated {
    const char* field;
};

class BitReader {
public:
    explicit BitReader(std::vector<bool> bits) : bits_(std::move(bits)) {}

    uint64_t Get(int width, const char* field) {
        // Checking before any bit is taken keeps `pos_` within the bits, so the subtraction in
        // Remaining() can't wrap.
        if (Remaining() < static_cast<std::size_t>(width)) throw Truncated{field};
        uint64_t value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 1) | (bits_[pos_++] ? 1u : 0u);
        return value;
    }
    bool Flag(const char* field) { return Get(1, field) != 0; }
    std::size_t Remaining() const { return bits_.size() - pos_; }

private:
    std::vector<bool> bits_;
    std::size_t pos_ = 0;
};

// Splits 12 bits into two letters: 269 is 4 * 64 + 13, which gives "EN". Each half must be at most
// 25, which DecodeTcCore checks before calling.
std::string Letters(uint64_t twelveBits) {
    std::string s;
    s += static_cast<char>('A' + ((twelveBits >> 6) & 63u));
    s += static_cast<char>('A' + (twelveBits & 63u));
    return s;
}

// The inverse of Letters. A missing letter, or one that is not a capital, is written as 'A', so
// "e" becomes "AA".
uint64_t LettersBits(std::string_view letters) {
    auto six = [](char c) -> uint64_t { return (c >= 'A' && c <= 'Z') ? static_cast<uint64_t>(c - 'A') : 0; };
    char a = letters.size() > 0 ? letters[0] : 'A';
    char b = letters.size() > 1 ? letters[1] : 'A';
    return (six(a) << 6) | six(b);
}

// Runs of consecutive ids, for the range form.
std::vector<std::pair<int, int>> Runs(const std::vector<int>& ids) {
    // Needs ids in ascending order without duplicates, as both callers prepare them: 1, 2, 3, 7
    // becomes {1, 3} and {7, 7}, while a repeated id would start a run of its own.
    std::vector<std::pair<int, int>> runs;
    for (int id : ids) {
        if (!runs.empty() && runs.back().second + 1 == id)
            runs.back().second = id;
        else
            runs.emplace_back(id, id);
    }
    return runs;
}

// Writes a 12-bit count, then per run a flag and one id, or two when the run is longer than one.
// An entry takes 17 or 33 bits, the figures PutVendorSection reckons with.
void PutRanges(BitWriter& w, const std::vector<std::pair<int, int>>& runs) {
    w.Put(runs.size(), 12);
    for (auto [first, last] : runs) {
        w.PutFlag(first != last);
        w.Put(static_cast<uint64_t>(first), 16);
        if (first != last) w.Put(static_cast<uint64_t>(last), 16);
    }
}

void PutVendorSection(BitWriter& w, const TcVendorSection& section) {
    std::vector<int> ids;
    // Ids outside 1 to maxVendorId are dropped: the bit field has no place for them, and
    // ReadRanges refuses a range that reaches beyond the limit.
    for (int id : section.vendors)
        if (id >= 1 && id <= section.maxVendorId) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    w.Put(static_cast<uint64_t>(section.maxVendorId), 16);
    // The shorter of the two forms, as writers of the format choose.
    auto runs = Runs(ids);
    std::size_t rangeBits = 12;
    for (auto [first, last] : runs)
        rangeBits += first == last ? 17 : 33;
    // For ids 1, 2, 3 and 7 the ranges cost 12 + 33 + 17 = 62 bits. With maxVendorId 100 they win;
    // with 60 the bit field does, and it also wins a tie.
    bool useRanges = rangeBits < static_cast<std::size_t>(section.maxVendorId);
    w.PutFlag(useRanges);
    if (useRanges) {
        PutRanges(w, runs);
        return;
    }
    // `ids` is sorted, so one index moving along with `id` is enough to find each match.
    std::size_t next = 0;
    for (int id = 1; id <= section.maxVendorId; ++id) {
        bool on = next < ids.size() && ids[next] == id;
        if (on) ++next;
        w.PutFlag(on);
    }
}

std::vector<int> ReadRanges(BitReader& r, int maxVendorId, const char* field) {
    // Intervals first, expanded once merged: entries may overlap, and each covers up to 65535 ids.
    std::vector<std::pair<int, int>> intervals;
    auto entries = r.Get(12, field);
    for (uint64_t e = 0; e < entries; ++e) {
        bool isRange = r.Flag(field);
        int first = static_cast<int>(r.Get(16, field));
        int last = isRange ? static_cast<int>(r.Get(16, field)) : first;
        // A negative maxVendorId means no upper limit. Id 0 is refused as well, since ids start at
        // 1.
        if (first < 1 || last < first || (maxVendorId >= 0 && last > maxVendorId))
            throw std::invalid_argument(std::string(field) + ": vendor range " + std::to_string(first) + "-" +
                                        std::to_string(last) + " out of order or beyond the highest id");
        intervals.emplace_back(first, last);
    }
    // Sorting by first id lets `covered` remove overlaps: after 1-5, the interval 3-7 starts at 6
    // and adds just 6 and 7, and one inside 1-5 adds nothing. The result is ascending and free of
    // duplicates.
    std::sort(intervals.begin(), intervals.end());
    std::vector<int> ids;
    int covered = 0;  // highest id taken so far
    for (auto [first, last] : intervals)
        for (int id = std::max(first, covered + 1); id <= last; ++id) {
            ids.push_back(id);
            covered = id;
        }
    return ids;
}

TcVendorSection ReadVendorSection(BitReader& r, const char* field) {
    TcVendorSection section;
    section.maxVendorId = static_cast<int>(r.Get(16, field));
    bool ranges = r.Flag(field);
    if (ranges) {
        section.vendors = ReadRanges(r, section.maxVendorId, field);
    } else {
        // Checked for the whole bit field at once, so a short text fails before any vendor is
        // collected.
        if (r.Remaining() < static_cast<std::size_t>(section.maxVendorId)) throw Truncated{field};
        for (int id = 1; id <= section.maxVendorId; ++id)
            if (r.Flag(field)) section.vendors.push_back(id);
    }
    return section;
}

}  // namespace

bool TcCore::PurposeConsent(int purpose) const {
    // Keeps the shift below within 0 to 23.
    if (purpose < 1 || purpose > 24) return false;
    // Purpose 1 is the highest of the 24 bits: it is shifted by 23, purpose 24 by 0.
    return ((purposeConsents >> (24 - purpose)) & 1u) != 0;
}

// Gives one character per purpose, starting with purpose 1; places past 24 read '0'.
std::string TcCore::PurposeConsentsText(int count) const {
    std::string text;
    for (int p = 1; p <= count; ++p)
        text += PurposeConsent(p) ? '1' : '0';
    return text;
}

// The inverse of PurposeConsentsText: "101" sets bits 23 and 21, or 0xA00000. Characters other
// than '1' count as no, and those after the 24th are ignored.
uint32_t PurposeBits(std::string_view purposes) {
    uint32_t bits = 0;
    for (std::size_t i = 0; i < purposes.size() && i < 24; ++i)
        if (purposes[i] == '1') bits |= 1u << (23 - i);
    return bits;
}

std::string EncodeTcCore(const TcCore& core) {
    BitWriter w;
    w.Put(static_cast<uint64_t>(core.version), 6);
    w.Put(static_cast<uint64_t>(core.created), 36);
    w.Put(static_cast<uint64_t>(core.lastUpdated), 36);
    w.Put(static_cast<uint64_t>(core.cmpId), 12);
    w.Put(static_cast<uint64_t>(core.cmpVersion), 12);
    w.Put(static_cast<uint64_t>(core.consentScreen), 6);
    w.Put(LettersBits(core.consentLanguage), 12);
    w.Put(static_cast<uint64_t>(core.vendorListVersion), 12);
    w.Put(static_cast<uint64_t>(core.policyVersion), 6);
    w.PutFlag(core.isServiceSpecific);
    w.PutFlag(core.useNonStandardTexts);
    w.Put(core.specialFeatureOptIns, 12);
    w.Put(core.purposeConsents, 24);
    w.Put(core.purposeLegitimateInterests, 24);
    w.PutFlag(core.purposeOneTreatment);
    w.Put(LettersBits(core.publisherCountryCode), 12);
    PutVendorSection(w, core.vendorConsents);
    PutVendorSection(w, core.vendorLegitimateInterests);
    w.Put(core.publisherRestrictions.size(), 12);
    for (const auto& restriction : core.publisherRestrictions) {
        w.Put(static_cast<uint64_t>(restriction.purposeId), 6);
        w.Put(static_cast<uint64_t>(restriction.restrictionType), 2);
        // Sorted in a copy, since `core` is const and Runs needs ordered, unique ids. No highest
        // id is stored with a restriction, so none are filtered out here.
        std::vector<int> ids = restriction.vendors;
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        PutRanges(w, Runs(ids));
    }
    return w.Base64Url();
}

// Returns either a core or an error text, never a partly filled core.
TcDecodeResult DecodeTcCore(std::string_view tcString) {
    // Without a dot, find gives npos and substr takes the whole text; segments after the first dot
    // are not read.
    std::string_view segment = tcString.substr(0, tcString.find('.'));
    if (segment.empty()) return {std::nullopt, "empty core segment"};
    std::vector<bool> bits;
    bits.reserve(segment.size() * 6);
    for (std::size_t i = 0; i < segment.size(); ++i) {
        int sextet = SextetOf(segment[i]);
        if (sextet < 0) return {std::nullopt, "character " + std::to_string(i) + " is not base64url"};
        for (int b = 5; b >= 0; --b)
            bits.push_back(((sextet >> b) & 1) != 0);
    }
    BitReader r(std::move(bits));
    TcCore core;
    try {
        core.version = static_cast<int>(r.Get(6, "version"));
        // Checked before the other fields, because the widths below hold for version 2. The
        // version fills the first character, so a text that passes starts with 'C'.
        if (core.version != 2) return {std::nullopt, "version " + std::to_string(core.version) + " (2 expected)"};
        core.created = static_cast<int64_t>(r.Get(36, "created"));
        core.lastUpdated = static_cast<int64_t>(r.Get(36, "last updated"));
        core.cmpId = static_cast<int>(r.Get(12, "CMP id"));
        core.cmpVersion = static_cast<int>(r.Get(12, "CMP version"));
        core.consentScreen = static_cast<int>(r.Get(6, "consent screen"));
        auto language = r.Get(12, "consent language");
        // Six bits reach 63 but letters end at 25; a larger half would make Letters return
        // characters beyond 'Z'.
        if (((language >> 6) & 63u) > 25 || (language & 63u) > 25)
            return {std::nullopt, "consent language is not two letters"};
        core.consentLanguage = Letters(language);
        core.vendorListVersion = static_cast<int>(r.Get(12, "vendor list version"));
        core.policyVersion = static_cast<int>(r.Get(6, "policy version"));
        core.isServiceSpecific = r.Flag("service specific");
        core.useNonStandardTexts = r.Flag("non-standard texts");
        core.specialFeatureOptIns = static_cast<uint32_t>(r.Get(12, "special feature opt-ins"));
        core.purposeConsents = static_cast<uint32_t>(r.Get(24, "purpose consents"));
        core.purposeLegitimateInterests = static_cast<uint32_t>(r.Get(24, "purpose legitimate interests"));
        core.purposeOneTreatment = r.Flag("purpose one treatment");
        auto country = r.Get(12, "publisher country code");
        if (((country >> 6) & 63u) > 25 || (country & 63u) > 25)
            return {std::nullopt, "publisher country code is not two letters"};
        core.publisherCountryCode = Letters(country);
        core.vendorConsents = ReadVendorSection(r, "vendor consents");
        core.vendorLegitimateInterests = ReadVendorSection(r, "vendor legitimate interests");
        // Strings from before publisher restrictions existed end here, padded to a whole character.
        if (r.Remaining() >= 12) {
            // Padding to a whole character is at most five bits, so twelve or more remaining bits
            // can't be padding alone.
            auto restrictions = r.Get(12, "publisher restrictions");
            for (uint64_t i = 0; i < restrictions; ++i) {
                TcPublisherRestriction restriction;
                restriction.purposeId = static_cast<int>(r.Get(6, "publisher restriction"));
                restriction.restrictionType = static_cast<int>(r.Get(2, "publisher restriction"));
                // The -1 turns the upper check off, as a restriction carries no highest id.
                restriction.vendors = ReadRanges(r, -1, "publisher restriction");
                core.publisherRestrictions.push_back(std::move(restriction));
            }
        }
    } catch (const Truncated& t) {
        return {std::nullopt, std::string("truncated in ") + t.field};
    } catch (const std::invalid_argument& e) {
        return {std::nullopt, e.what()};
    }
    return {std::move(core), ""};
}

}  // namespace Sdk
