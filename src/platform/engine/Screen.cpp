/*
 * Reads the current Runtime's size fields on every call and caches nothing.
 */
#include "platform/engine/Screen.h"

#include "platform/engine/Runtime.h"

namespace Engine {

int Screen::width() { return Runtime::Current().screenWidth; }
int Screen::height() { return Runtime::Current().screenHeight; }

}  // namespace Engine
