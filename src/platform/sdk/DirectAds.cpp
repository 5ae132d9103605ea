/*
 * Gives the text forms of an ad response and a banner position, and builds the size value for an
 * anchored adaptive banner.
 */
#include "platform/sdk/DirectAds.h"

#include <fmt/format.h>

namespace Sdk {

std::string ResponseInfo::ToString() const {
    // Doubled braces print as single ones; both values go in as they are, without JSON escaping.
    return fmt::format("{{ \"Response ID\": \"{}\", \"Mediation Adapter Class Name\": \"{}\" }}", responseId,
                       mediationAdapterClassName);
}

const char* NameOf(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return "Top";
        case AdPosition::Bottom:
            return "Bottom";
        case AdPosition::TopLeft:
            return "TopLeft";
        case AdPosition::TopRight:
            return "TopRight";
        case AdPosition::BottomLeft:
            return "BottomLeft";
        case AdPosition::BottomRight:
            return "BottomRight";
        case AdPosition::Center:
            return "Center";
    }
    // Reached only by a value outside the enumerators; callers get empty text, not null.
    return "";
}

AdSize AdSize::AnchoredAdaptive(Orientation orientation, int width) {
    AdSize size;
    // kFullWidth (-1) is stored unchanged, not resolved to a real width here.
    size.width = width;
    size.adaptive = true;
    size.orientation = orientation;
    // The network picks the height for the width; a portrait phone gets about 50 to 90.
    size.height = 0;
    return size;
}

}  // namespace Sdk
