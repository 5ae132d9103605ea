/*
 * Maps the analytics enumerations to lower-case texts, with underscores between words. Each
 * overload is a plain switch that returns a string literal, so the pointer stays valid for the
 * whole run and is not to be freed. The switches have no default case, which lets a compiler warn
 * when a new enumerator lacks its text. A value outside the enumerators ends at the return after
 * the switch.
 */
#include "platform/sdk/ProductAnalytics.h"

namespace Sdk {

const char* NameOf(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "undefined";
}

const char* NameOf(ErrorSeverity severity) {
    switch (severity) {
        case ErrorSeverity::Debug:
            return "debug";
        case ErrorSeverity::Info:
            return "info";
        case ErrorSeverity::Warning:
            return "warning";
        case ErrorSeverity::Error:
            return "error";
        case ErrorSeverity::Critical:
            return "critical";
    }
    return "undefined";
}

const char* NameOf(AdAction action) {
    switch (action) {
        case AdAction::Show:
            return "show";
        case AdAction::RewardReceived:
            return "reward_received";
        case AdAction::FailedShow:
            return "failed_show";
        case AdAction::Clicked:
            return "clicked";
        case AdAction::Request:
            return "request";
        case AdAction::Loaded:
            return "loaded";
    }
    return "undefined";
}

// Here "undefined" is also the text of a real enumerator, so it doesn't show whether the value was
// AdType::Undefined or out of range.
const char* NameOf(AdType type) {
    switch (type) {
        case AdType::Undefined:
            return "undefined";
        case AdType::Video:
            return "video";
        case AdType::RewardedVideo:
            return "rewarded_video";
        case AdType::Playable:
            return "playable";
        case AdType::Interstitial:
            return "interstitial";
        case AdType::OfferWall:
            return "offer_wall";
        case AdType::Banner:
            return "banner";
    }
    return "undefined";
}

}  // namespace Sdk
