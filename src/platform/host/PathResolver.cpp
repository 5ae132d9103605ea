/*
 * Turns a dotted path such as a class name, a field and an index into the live object or value it
 * names, and reads that as a number or text. ParsePath cuts the path into steps; Resolve finds a
 * starting point for the first and applies the rest one at a time. Between steps the result holds
 * either an object or a property, and a property that refers to an object is exchanged for that
 * object before the next step. Failures come back as an error text in the result.
 */
#include "platform/host/PathResolver.h"

#include <charconv>

#include "platform/engine/ScriptableObject.h"
#include "platform/engine/Services.h"
#include "platform/engine/ui/Text.h"

namespace Engine::Host {

namespace {

// Spaces, slashes, commas and parentheses count as part of a name, so a hierarchy path can be the
// first step.
bool IsNameChar(char c) { return c != '.' && c != '[' && c != ']'; }

// Spaces are trimmed here because from_chars does not skip them, which lets "[3, 4]" work. The
// whole remainder must be a number: "3x", an empty text and a value too large for an int all give
// none.
std::optional<int> ParseInt(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

Component* FirstComponentOfClass(const Runtime& runtime, std::string_view className, bool activeOnly) {
    Component* found = nullptr;
    runtime.ForEachObject([&](GameObject* o) {
        // The visit has no early exit, so once something is found the remaining objects are passed
        // over here. activeOnly looks at the object's state in the hierarchy, not at whether the
        // component is enabled.
        if (found || (activeOnly && !o->activeInHierarchy())) return;
        for (const auto& c : o->components())
            if (c->ClassName() == className) {
                found = c.get();
                return;
            }
    });
    return found;
}

ScriptableObject* FirstAssetOfClass(std::string_view className) {
    ScriptableObject* found = nullptr;
    ScriptableObject::ForEachLive([&](ScriptableObject* asset) {
        if (!found && asset->ClassName() == className) found = asset;
    });
    return found;
}

// Inspect reports the fields to the finder, which keeps the one with the wanted name. An object
// that is neither a component nor an asset gives none.
std::optional<Prop> FieldOf(Object* object, std::string_view name) {
    FindInspector find(name, /*fields=*/true, /*operations=*/false);
    if (auto* component = dynamic_cast<Component*>(object))
        component->Inspect(find);
    else if (auto* asset = dynamic_cast<ScriptableObject*>(object))
        asset->Inspect(find);  // a configuration asset a component refers to
    return find.field;
}

// One named step from an object: a field of the component, a sibling component by class, or a
// field of any component of the object.
Resolved StepFromObject(Object* object, std::string_view name) {
    Resolved r;
    GameObject* go = dynamic_cast<GameObject*>(object);
    auto* component = dynamic_cast<Component*>(object);
    // The component's own fields come before everything else, even the words "gameObject" and
    // "transform". From an Image, "alpha" is its own field, while "sizeDelta" is found later on
    // the RectTransform beside it.
    if (component) {
        if (auto field = FieldOf(component, name)) {
            r.prop = std::move(field);
            return r;
        }
        go = component->gameObject();
    }
    if (!go) {
        // A configuration asset has its fields and nothing else.
        if (auto field = FieldOf(object, name))
            r.prop = std::move(field);
        else
            r.error = "the asset has no field named " + std::string(name);
        return r;
    }
    if (name == "gameObject") {
        r.object = go;
        return r;
    }
    if (name == "transform") {
        r.object = go->transform();
        return r;
    }
    // Class names are tried over all components before any sibling's fields, so a component of
    // that class wins over a field of the same name on an earlier one.
    for (const auto& c : go->components())
        if (c->ClassName() == name) {
            r.object = c.get();
            return r;
        }
    for (const auto& c : go->components())
        if (auto field = FieldOf(c.get(), name)) {
            r.prop = std::move(field);
            return r;
        }
    r.error = "'" + go->name + "' has no field or component named " + std::string(name);
    return r;
}

}  // namespace

// The host's own static fields first (what the device felt), then the game's.
const Services::InspectFn* StaticFieldsOf(std::string_view className) {
    // The result points into the host's table, so it must not be kept beyond the life of that
    // entry.
    if (const auto* host = Services::Current().hostStatics)
        if (auto it = host->find(className); it != host->end()) return &it->second;
    return StaticInspection::Find(className);
}

// Null when the path ended on a value or on a configuration asset, as neither belongs to a game
// object.
GameObject* Resolved::gameObject() const {
    if (auto* go = dynamic_cast<GameObject*>(object)) return go;
    if (auto* c = dynamic_cast<Component*>(object)) return c->gameObject();
    return nullptr;
}

// "a.b[2][3,4].c" becomes the names a and b, index 2, cell 3,4 and the name c. expectName is true
// at the start and after a dot, where a name is still owed.
std::optional<std::vector<PathStep>> ParsePath(std::string_view path) {
    std::vector<PathStep> steps;
    std::size_t i = 0;
    bool expectName = true;
    while (i < path.size()) {
        char c = path[i];
        if (c == '[') {
            auto close = path.find(']', i);
            // A bracket needs something before it, so the first step is always a name; Resolve
            // relies on that when it takes the head.
            if (close == std::string_view::npos || steps.empty()) return std::nullopt;
            std::string_view inside = path.substr(i + 1, close - i - 1);
            PathStep step;
            if (auto comma = inside.find(','); comma != std::string_view::npos) {
                // Only the first comma splits, so "[1,2,3]" fails when "2,3" is parsed as a
                // number.
                auto x = ParseInt(inside.substr(0, comma)), y = ParseInt(inside.substr(comma + 1));
                if (!x || !y) return std::nullopt;
                step.kind = PathStep::Cell;
                step.a = *x;
                step.b = *y;
            } else {
                auto index = ParseInt(inside);
                // Negative indices stop here because Resolve later casts the index to an unsigned
                // size. Cell coordinates may be negative; the grid's own lookup decides on those.
                if (!index || *index < 0) return std::nullopt;
                step.kind = PathStep::Index;
                step.a = *index;
            }
            steps.push_back(step);
            i = close + 1;
            expectName = false;
        } else if (c == '.') {
            // Refuses a leading dot and two dots in a row.
            if (expectName) return std::nullopt;
            ++i;
            expectName = true;
        } else if (c == ']') {
            return std::nullopt;
        } else {
            // Refuses a name directly after a bracket, as in "a[0]b".
            if (!expectName) return std::nullopt;
            std::size_t start = i;
            while (i < path.size() && IsNameChar(path[i]))
                ++i;
            steps.push_back({PathStep::Name, std::string(path.substr(start, i - start))});
            expectName = false;
        }
    }
    // Refuses an empty path and one that ends in a dot.
    if (steps.empty() || expectName) return std::nullopt;
    return steps;
}

Resolved Resolve(const Runtime& runtime, std::string_view path) {
    Resolved r;
    // The parse result is not checked until the whole path has been tried as an object's name. An
    // object called "Bullet.1" is thus found although its name would also split into two steps.
    auto steps = ParsePath(path);
    // A plain object name or hierarchy path ("Canvas/Panel", "Bullet (7)") is looked up as such.
    if (GameObject* named = runtime.FindObject(path)) {
        r.object = named;
        return r;
    }
    if (!steps) {
        r.error = "no object or field " + std::string(path);
        return r;
    }
    const std::string& head = (*steps)[0].name;
    std::size_t next = 1;
    // An active object's component is preferred; inactive ones are searched only when there is
    // none. Static fields, object names and assets follow in that order, so a live component hides
    // a static class of the same name.
    if (Component* c = FirstComponentOfClass(runtime, head, true);
        c || (c = FirstComponentOfClass(runtime, head, false))) {
        r.object = c;
    } else if (const auto* inspect = StaticFieldsOf(head)) {
        if (steps->size() < 2 || (*steps)[1].kind != PathStep::Name) {
            r.error = head + " is a class with static fields: name one";
            return r;
        }
        FindInspector find((*steps)[1].name, true, false);
        (*inspect)(find);
        if (!find.field) {
            r.error = head + " has no static field " + (*steps)[1].name;
            return r;
        }
        r.prop = std::move(find.field);
        // The class and its field used up two steps, so the walk starts at the third.
        next = 2;
    } else if (GameObject* o = runtime.FindObject(head)) {
        r.object = o;
    } else if (ScriptableObject* asset = FirstAssetOfClass(head)) {
        r.object = asset;  // a configuration asset, named by its class as a component is
    } else {
        r.error = "no live " + head;
        return r;
    }

    for (std::size_t i = next; i < steps->size(); ++i) {
        const PathStep& step = (*steps)[i];
        // A reference field is followed into the object it holds.
        if (r.prop && r.prop->kind == PropKind::Object) {
            Object* target = r.prop->getObject();
            if (!target) {
                // A fresh result, so the caller does not receive the property that held the empty
                // reference.
                Resolved empty;
                empty.emptyReference = true;
                empty.error = "the reference before " + step.name + " is empty";
                return empty;
            }
            r.prop.reset();
            r.object = target;
        }
        if (r.object) {
            if (step.kind != PathStep::Name) {
                r.error = "an object cannot be indexed";
                return r;
            }
            Resolved stepped = StepFromObject(r.object, step.name);
            // A failed step returns its own error at once, and the steps after it are not tried.
            if (!stepped.ok()) return stepped;
            r = std::move(stepped);
            continue;
        }
        // No object is held at this point, so the result must hold a property.
        Prop& p = *r.prop;
        if (step.kind == PathStep::Name && step.name == "length" && p.size) {
            // The count is taken now and captured by value, because the property it came from is
            // replaced below. It is therefore a snapshot and does not follow later changes to the
            // list.
            std::size_t n = p.size();
            Prop length;
            length.kind = PropKind::Number;
            length.integer = true;
            length.writable = false;
            length.getNumber = [n] { return static_cast<double>(n); };
            r.prop = std::move(length);
        } else if (step.kind == PathStep::Index && p.kind == PropKind::List) {
            auto element = p.element(static_cast<std::size_t>(step.a));
            if (!element) {
                r.error = "index " + std::to_string(step.a) + " is outside a list of " + std::to_string(p.size());
                return r;
            }
            r.prop = std::move(element);
        } else if (step.kind == PathStep::Cell && p.kind == PropKind::Grid) {
            auto cell = p.cell(step.a, step.b);
            if (!cell) {
                auto [w, h] = p.dims();
                r.error = "cell [" + std::to_string(step.a) + "," + std::to_string(step.b) + "] is outside a " +
                          std::to_string(w) + " by " + std::to_string(h) + " array";
                return r;
            }
            // The cell was fetched before this assignment, which replaces the grid property that p
            // refers to.
            r.prop = std::move(cell);
        } else if (step.kind == PathStep::Name && p.part) {
            auto part = p.part(step.name);
            if (!part) {
                r.error = "no part " + step.name;
                return r;
            }
            r.prop = std::move(part);
        } else {
            r.error = "cannot take step " + step.name + " here";
            return r;
        }
    }
    // A path that ends on a reference field stands for the object it holds.
    if (r.prop && r.prop->kind == PropKind::Object) {
        // Read before the reset, which destroys the property and its getter.
        Object* target = r.prop->getObject();
        r.prop.reset();
        if (!target) {
            r.emptyReference = true;
            r.error = "the reference is empty";
            return r;
        }
        r.object = target;
    }
    return r;
}

// Goes by the getter rather than the kind, so any property that can give a number qualifies. A
// path that ended on an object gives none.
std::optional<double> NumberOf(const Resolved& r) {
    if (!r.prop || !r.prop->getNumber) return std::nullopt;
    return r.prop->getNumber();
}

// A property must itself be text; numbers are not converted. For an object the nearest label is
// used: the Text the path named, then one on the same game object, then one among its children, so
// a button can be read by its caption.
std::optional<std::string> TextOf(const Resolved& r) {
    if (r.prop) {
        if (r.prop->kind == PropKind::Text && r.prop->getText) return r.prop->getText();
        return std::nullopt;
    }
    GameObject* go = r.gameObject();
    if (!go) return std::nullopt;
    if (auto* text = dynamic_cast<Text*>(r.object)) return text->text;
    if (auto* text = go->GetComponent<Text>()) return text->text;
    if (auto* text = go->GetComponentInChildren<Text>(true)) return text->text;
    return std::nullopt;
}

}  // namespace Engine::Host
