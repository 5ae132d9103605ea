#include "platform/sdk/ConsentKit.h"

namespace Sdk {

const char* NameOf(ConsentStatusKind status) {
    switch (status) {
        case ConsentStatusKind::Unknown:
            return "UNKNOWN";
        case ConsentStatusKind::NotRequired:
            return "NOT_REQUIRED";
        case ConsentStatusKind::Required:
            return "REQUIRED";
        case ConsentStatusKind::Obtained:
            return "OBTAINED";
    }
    return "UNKNOWN";
}

}  // namespace Sdk
