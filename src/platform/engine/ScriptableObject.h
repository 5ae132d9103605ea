#pragma once
// A configuration asset: a record of editor values that scene objects refer to (a load order, a
// table of settings) but that is attached to no object. Like a loaded asset it lives for the rest
// of the launch once made, and scene objects hold it by a plain handle (Ref<T>).
//
// Editor overrides reach assets as they reach components: every asset class made through
// CreateInstance<T> enters the AssetCatalogue under its class name, and the host sets the overridden
// fields on each new asset right after the scene that made it is assembled.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/Object.h"

namespace Engine {

class Inspector;

class ScriptableObject : public Object {
public:
    // Lists the asset's editor values, as a component's Inspect does.
    virtual void Inspect(Inspector&) {}
    std::string_view ClassName() const;

    // A new asset of class T, kept until the next launch begins.
    template <typename T>
    static T* CreateInstance();

    // Every asset of this launch, oldest first.
    static void ForEachLive(const std::function<void(ScriptableObject*)>& fn);

    // Whether the host has given this asset its editor overrides yet (once, when it is new).
    bool editorValuesSet = false;

private:
    static ScriptableObject* Keep(std::unique_ptr<ScriptableObject> asset);
};

// Every asset class the program can make, under the name scripts use ("AdsOrderScriptable").
class AssetCatalogue {
public:
    using Factory = std::unique_ptr<ScriptableObject> (*)();

    static bool Contains(std::string_view className);
    // A fresh instance to read the class's fields from (not kept as a live asset).
    static std::unique_ptr<ScriptableObject> MakePrototype(std::string_view className);

    template <typename T>
    static bool Add() {
        return Add(typeid(T), [] { return std::unique_ptr<ScriptableObject>(std::make_unique<T>()); });
    }

private:
    static bool Add(const std::type_info& type, Factory make);
};

// Odr-used by CreateInstance<T>, which enters T at start-up.
template <typename T>
inline const bool kAssetCatalogued = AssetCatalogue::Add<T>();

template <typename T>
T* ScriptableObject::CreateInstance() {
    static_assert(std::is_base_of_v<ScriptableObject, T> && std::is_default_constructible_v<T>);
    (void)kAssetCatalogued<T>;
    return static_cast<T*>(Keep(std::make_unique<T>()));
}

}  // namespace Engine
