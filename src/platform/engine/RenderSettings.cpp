/*
 * Reads and replaces the sky material name stored on the current runtime.
 */
#include "platform/engine/RenderSettings.h"

#include "platform/engine/Runtime.h"

namespace Engine {

const std::string& RenderSettings::skybox() { return Runtime::Current().skybox; }
void RenderSettings::SetSkybox(std::string material) { Runtime::Current().skybox = std::move(material); }

}  // namespace Engine
