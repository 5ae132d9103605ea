#include "platform/engine/ScriptableObject.h"

#include <map>

#include "platform/engine/AppStatics.h"
#include "platform/engine/Inspector.h"

namespace Engine {

namespace {

std::vector<std::unique_ptr<ScriptableObject>>& Live() {
    static std::vector<std::unique_ptr<ScriptableObject>> live;
    return live;
}

// An asset belongs to the launch that made it: a relaunch starts without any.
const AppStatics::Reset kResetAssets{[] { Live().clear(); }};

// Filled during static initialisation from any translation unit, so made on first use.
std::map<std::string, AssetCatalogue::Factory, std::less<>>& Table() {
    static std::map<std::string, AssetCatalogue::Factory, std::less<>> table;
    return table;
}

}  // namespace

std::string_view ScriptableObject::ClassName() const { return ClassNameOf(typeid(*this)); }

ScriptableObject* ScriptableObject::Keep(std::unique_ptr<ScriptableObject> asset) {
    Live().push_back(std::move(asset));
    return Live().back().get();
}

void ScriptableObject::ForEachLive(const std::function<void(ScriptableObject*)>& fn) {
    for (const auto& asset : Live())
        fn(asset.get());
}

bool AssetCatalogue::Add(const std::type_info& type, Factory make) {
    Table().emplace(std::string(ClassNameOf(type)), make);
    return true;
}

bool AssetCatalogue::Contains(std::string_view className) { return Table().find(className) != Table().end(); }

std::unique_ptr<ScriptableObject> AssetCatalogue::MakePrototype(std::string_view className) {
    auto it = Table().find(className);
    return it == Table().end() ? nullptr : it->second();
}

}  // namespace Engine
