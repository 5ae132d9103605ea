#include "platform/engine/ComponentCatalogue.h"

#include <functional>
#include <map>

#include "platform/engine/Component.h"
#include "platform/engine/Inspector.h"

namespace Engine {

namespace {
// Filled during static initialisation, from any translation unit: a function-local table is made
// on first use, whatever the order of those units.
std::map<std::string, ComponentCatalogue::Factory, std::less<>>& Table() {
    static std::map<std::string, ComponentCatalogue::Factory, std::less<>> table;
    return table;
}
}  // namespace

bool ComponentCatalogue::Add(const std::type_info& type, Factory make) {
    Table().emplace(std::string(ClassNameOf(type)), make);
    return true;
}

bool ComponentCatalogue::Contains(std::string_view className) { return Table().find(className) != Table().end(); }

std::unique_ptr<Component> ComponentCatalogue::MakePrototype(std::string_view className) {
    auto it = Table().find(className);
    return it == Table().end() ? nullptr : it->second();
}

std::vector<std::string> ComponentCatalogue::Names() {
    std::vector<std::string> names;
    for (const auto& [name, make] : Table())
        names.push_back(name);
    return names;
}

}  // namespace Engine
