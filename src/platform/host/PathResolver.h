#pragma once
// Resolves the scenario driver's paths — "LifeProbe.label", "TestStatics.awakenings" (a static field),
// "TestBoard.cells[2,0].value", "Canvas/Panel" — against a running app.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Services.h"

namespace Engine::Host {

struct PathStep {
    enum Kind { Name, Index, Cell } kind = Name;
    std::string name;
    int a = 0, b = 0;
};

// Splits a path into its steps; nullopt when it is malformed ("a..b", "x[", "x[a]").
std::optional<std::vector<PathStep>> ParsePath(std::string_view path);

struct Resolved {
    std::optional<Prop> prop;     // the path ended on a field
    Object* object = nullptr;     // … or on an object (a component or a GameObject)
    bool emptyReference = false;  // … or on a reference field that is empty
    std::string error;            // why it could not be resolved

    bool ok() const { return error.empty(); }
    GameObject* gameObject() const;
};

Resolved Resolve(const Runtime& runtime, std::string_view path);

// The static fields and operations of a class by its name ("Android", "GlobalValues"): the host's
// own first, then the game's; nullptr when there is no such class.
const Services::InspectFn* StaticFieldsOf(std::string_view className);

// A Prop's value as a number (fields, flags, enums, list lengths).
std::optional<double> NumberOf(const Resolved& r);
// The text the path shows: a text field, or the Text component of the object it ends on.
std::optional<std::string> TextOf(const Resolved& r);

}  // namespace Engine::Host
