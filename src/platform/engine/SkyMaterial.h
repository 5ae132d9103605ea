#pragma once
// A sky as data: what a sky material named by RenderSettings::skybox() looks like, registered as a
// resource under that name (Resources::Register<SkyMaterial>("Sky_Noon", …)). The headless host never
// reads it; the desktop renderer draws it around the world's camera: a gradient from the horizon up
// to the zenith and down to the ground, haze along the horizon, the sun with its glow, drifting
// clouds and, for an evening sky, stars.

#include "platform/engine/Color.h"
#include "platform/engine/Math.h"

namespace Engine {

struct SkyMaterial {
    Color zenith{0.22f, 0.45f, 0.85f};        // straight up
    Color horizon{0.70f, 0.82f, 0.95f};       // all around at eye level
    Color ground{0.35f, 0.38f, 0.42f};        // below the horizon
    Vector3 sunDirection{0.3f, 0.6f, 0.75f};  // towards the sun; need not be of unit length
    Color sun{1.f, 0.95f, 0.85f};
    float sunSize = 2.5f;     // the disc's radius, degrees
    float cloudCover = 0.4f;  // 0 clear … 1 overcast
    Color clouds{1.f, 1.f, 1.f};
    float cloudSpeed = 0.02f;  // how fast the clouds drift, sky widths a second
    float stars = 0.f;         // 0 none … 1 a clear night's
};

}  // namespace Engine
