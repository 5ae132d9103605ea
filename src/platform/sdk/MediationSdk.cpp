/*
 * Turns the mediation SDK's error codes and view anchors into text through two stateless switches,
 * which differ in how they answer a value without a name.
 */
#include "platform/sdk/MediationSdk.h"

namespace Sdk {

// Returns a string by value because the fallback text is built at run time. The enum's underlying
// type is fixed as int, so casting any code is well defined, even one that matches no enumerator.
std::string NameOfMediationError(int code) {
    switch (static_cast<MediationErrorCode>(code)) {
        case MediationErrorCode::NoFill:
            return "NoFill";
        case MediationErrorCode::Unspecified:
            return "Unspecified";
        case MediationErrorCode::NoNetwork:
            return "NoNetwork";
        case MediationErrorCode::NetworkTimeout:
            return "NetworkTimeout";
        case MediationErrorCode::NoConnection:
            return "NoConnection";
        case MediationErrorCode::AdLoadFailed:
            return "AdLoadFailed";
        case MediationErrorCode::AdDisplayFailed:
            return "AdDisplayFailed";
        case MediationErrorCode::FullscreenAdAlreadyShowing:
            return "FullscreenAdAlreadyShowing";
        case MediationErrorCode::FullscreenAdNotReady:
            return "FullscreenAdNotReady";
    }
    // Unlisted codes end up here and keep their number: 204 gives "NoFill", but -5000 gives
    // "-5000".
    return std::to_string(code);
}

// Returns string literals, so the pointer stays valid and the caller frees nothing.
const char* NameOf(MediationBannerPosition position) {
    switch (position) {
        case MediationBannerPosition::TopLeft:
            return "TopLeft";
        case MediationBannerPosition::TopCenter:
            return "TopCenter";
        case MediationBannerPosition::TopRight:
            return "TopRight";
        case MediationBannerPosition::Centered:
            return "Centered";
        case MediationBannerPosition::CenterLeft:
            return "CenterLeft";
        case MediationBannerPosition::CenterRight:
            return "CenterRight";
        case MediationBannerPosition::BottomLeft:
            return "BottomLeft";
        case MediationBannerPosition::BottomCenter:
            return "BottomCenter";
        case MediationBannerPosition::BottomRight:
            return "BottomRight";
    }
    // Reached only by a value cast from outside the nine anchors; the result is empty text, never
    // null.
    return "";
}

}  // namespace Sdk
