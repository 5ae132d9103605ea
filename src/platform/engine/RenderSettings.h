#pragma once
// What the scene is drawn with beyond its objects: the sky.

#include <string>

namespace Engine {

class RenderSettings {
public:
    // The sky material by name ("" for none); the desktop host draws it.
    static const std::string& skybox();
    static void SetSkybox(std::string material);
};

}  // namespace Engine
