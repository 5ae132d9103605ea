#pragma once
// One gun model: what it gives the run, how the upgrade panel describes it, and how it looks.

#include <cstdint>
#include <string>

#include "platform/engine/Inspector.h"
#include "platform/engine/Resources.h"

namespace Tesslin {

struct GunSettings {
    int32_t damage = 1;
    float movement = 5.f;
    float fireRate = 0.6f;
    std::string featureText1 = "Damage";
    std::string featureText2;
    const Engine::Template* prefab = nullptr;
    std::string icon;  // the picture's name
};

// Its parts by name; the model by its template's name ("prefab").
void InspectFields(GunSettings& settings, Engine::Inspector& in);

}  // namespace Tesslin
