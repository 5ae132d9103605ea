#pragma once
// Every component class the program can make, under the name scripts use ("LifeProbe"). A class
// enters the catalogue when AddComponent<T> is compiled for it, so the list needs no keeping: the
// scenario driver checks an `editor` line's class and field against it before any scene is built,
// and a class the program never adds is not there.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Engine {

class Component;

class ComponentCatalogue {
public:
    // A fresh, unattached instance to read the class's fields from; nullptr for a class that has no
    // default constructor (then only its name is known).
    using Factory = std::unique_ptr<Component> (*)();

    static bool Contains(std::string_view className);
    static std::unique_ptr<Component> MakePrototype(std::string_view className);
    static std::vector<std::string> Names();

    template <typename T>
    static bool Add() {
        return Add(typeid(T), [] {
            if constexpr (std::is_default_constructible_v<T>)
                return std::unique_ptr<Component>(std::make_unique<T>());
            else
                return std::unique_ptr<Component>();
        });
    }

private:
    static bool Add(const std::type_info& type, Factory make);
};

// Odr-used by AddComponent<T>, which enters T at start-up.
template <typename T>
inline const bool kCatalogued = ComponentCatalogue::Add<T>();

}  // namespace Engine
