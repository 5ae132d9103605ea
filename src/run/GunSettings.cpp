/*
 * Gives the inspector a gun model's values; the template pointer goes in as a name, with a null
 * pointer checked before it is followed.
 */
#include "run/GunSettings.h"

namespace Tesslin {

void InspectFields(GunSettings& settings, Engine::Inspector& in) {
    in.Field("damage", settings.damage);
    in.Field("movement", settings.movement);
    in.Field("fireRate", settings.fireRate);
    in.Field("featureText1", settings.featureText1);
    in.Field("featureText2", settings.featureText2);
    in.Property("prefab", [&settings] { return std::string(settings.prefab ? settings.prefab->name : ""); });
    in.Field("icon", settings.icon);
}

}  // namespace Tesslin
