#pragma once
// The paid value of one impression of the direct ad network, as its SDK reports it.

#include <cstdint>
#include <string>

namespace Sdk {

enum class AdValuePrecision { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };

struct AdValue {
    int64_t valueMicros = 0;  // millionths of the currency's unit
    std::string currencyCode = "USD";
    AdValuePrecision precision = AdValuePrecision::Unknown;
};

}  // namespace Sdk
