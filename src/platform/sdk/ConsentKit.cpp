/*
 * Turns a consent status into fixed text; a value outside the four enumerators falls past the
 * switch and also reads "Unknown".
 */
#include "platform/sdk/ConsentKit.h"

namespace Sdk {

const char* NameOf(ConsentStatusKind status) {
    switch (status) {
        case ConsentStatusKind::Unknown:
            return "Unknown";
        case ConsentStatusKind::NotRequired:
            return "NotRequired";
        case ConsentStatusKind::Required:
            return "Required";
        case ConsentStatusKind::Obtained:
            return "Obtained";
    }
    return "Unknown";
}

}  // namespace Sdk
