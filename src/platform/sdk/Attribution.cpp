/*
 * Names the environment in lower case; anything but Sandbox gives "production".
 */
#include "platform/sdk/Attribution.h"

namespace Sdk {

const char* NameOf(AttributionEnvironment environment) {
    return environment == AttributionEnvironment::Sandbox ? "sandbox" : "production";
}

}  // namespace Sdk
