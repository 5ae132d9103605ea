/*
 * Turns text into values for inspected fields, and keeps the table of inspect functions for
 * classes without an instance. SetFromText chooses by the field's kind: numbers go through
 * ParseNumber, vectors and lists are first split by SplitItems, and texts and enums are left to
 * the Prop's own setter. ReadOnlyView wraps a Prop's readers so that they keep the value they read
 * alive. ClassNameOf supplies the short class names used as lookup keys.
 */
#include "platform/engine/Inspector.h"

#include <cxxabi.h>

#include <charconv>
#include <cstdlib>
#include <map>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace Engine {

namespace {
std::map<std::string, StaticInspection::InspectFn, std::less<>>& Statics() {
    // Built on first use, so a registration during static initialisation finds it ready.
    static std::map<std::string, StaticInspection::InspectFn, std::less<>> table;
    return table;
}
}  // namespace

void StaticInspection::Register(std::string className, InspectFn inspect) {
    // Registering a name again replaces its earlier function.
    Statics()[std::move(className)] = std::move(inspect);
}

void StaticInspection::Unregister(std::string_view className) {
    auto& table = Statics();
    if (auto it = table.find(className); it != table.end()) table.erase(it);
}

// The pointer leads into the table and holds until that entry is unregistered or the table is
// cleared.
const StaticInspection::InspectFn* StaticInspection::Find(std::string_view className) {
    auto& table = Statics();
    auto it = table.find(className);
    return it == table.end() ? nullptr : &it->second;
}

void StaticInspection::Clear() { Statics().clear(); }

// Demangles each type once and caches the result. The returned view points into the cache, whose
// strings keep their place when the map grows.
std::string_view ClassNameOf(const std::type_info& type) {
    static std::unordered_map<std::type_index, std::string> cache;
    auto it = cache.find(std::type_index(type));
    if (it != cache.end()) return it->second;
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence the free as deleter.
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                          &std::free);
    std::string full = status == 0 && demangled ? demangled.get() : type.name();
    // Drop template arguments and namespaces: "Tesslin::GameManager" → "GameManager".
    if (auto angle = full.find('<'); angle != std::string::npos) full.resize(angle);
    // Template arguments must be gone by now, or a "::" inside them would be found: "A::Box<B::C>"
    // becomes "A::Box", then "Box".
    if (auto colon = full.rfind("::"); colon != std::string::npos) full = full.substr(colon + 2);
    return cache.emplace(std::type_index(type), std::move(full)).first->second;
}

std::optional<double> ParseNumber(std::string_view text) {
    if (text == "true") return 1.0;
    if (text == "false") return 0.0;
    if (text.empty()) return std::nullopt;
    double value = 0.0;
    const char* begin = text.data();
    // from_chars does not accept a leading plus sign.
    if (*begin == '+') ++begin;
    auto [end, ec] = std::from_chars(begin, text.data() + text.size(), value);
    // The whole text has to be used up, so "5px" is no number.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::vector<std::string> SplitItems(std::string_view text) {
    std::vector<std::string> items;
    if (text.find_first_not_of(' ') == std::string_view::npos) return items;  // an empty list
    auto trimmed = [](std::string_view item) {
        const auto first = item.find_first_not_of(' ');
        if (first == std::string_view::npos) return std::string();
        return std::string(item.substr(first, item.find_last_not_of(' ') - first + 1));
    };
    // Empty items between commas are kept: "a,,b" gives three items and "a," gives two.
    while (true) {
        const auto comma = text.find(',');
        items.push_back(trimmed(text.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return items;
}

namespace {

// A vector or pair from its parts in order ("4,5"): every part must be given and parse, or nothing
// is written.
bool SetPartsFromText(const Prop& prop, std::string_view text) {
    static constexpr std::string_view kAxes[] = {"x", "y", "z"};
    const std::vector<std::string> items = SplitItems(text);
    if (items.size() > std::size(kAxes) || !prop.part) return false;
    // Asks for the axis after the last item given. "4,5" fits a pair, which has no z, but is
    // refused for a Vector3, which has one.
    if (items.size() < std::size(kAxes) && prop.part(kAxes[items.size()])) return false;  // too few
    // All parts are checked before the first write, so "4,abc" does not leave x changed.
    std::vector<std::pair<Prop, double>> writes;
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::optional<Prop> part = prop.part(kAxes[i]);
        std::optional<double> number = ParseNumber(items[i]);
        if (!part || !number || !part->writable || !part->setNumber) return false;
        writes.emplace_back(std::move(*part), *number);
    }
    for (auto& [part, number] : writes)
        part.setNumber(number);
    return true;
}

}  // namespace

bool SetFromText(const Prop& prop, std::string_view text) {
    if (!prop.writable) return false;
    switch (prop.kind) {
        case PropKind::Number:
        case PropKind::Flag:
            // Flags share the number path, so a flag's setter receives 1 for "true" and 0 for
            // "false".
            if (auto number = ParseNumber(text); number && prop.setNumber) {
                prop.setNumber(*number);
                return true;
            }
            return false;
        case PropKind::Enum:
        case PropKind::Text:
            return prop.setText && prop.setText(text);
        case PropKind::Vector:
            return SetPartsFromText(prop, text);
        case PropKind::List:
            return prop.setItems && prop.setItems(SplitItems(text));
        case PropKind::Record:
        case PropKind::Object:
        case PropKind::Grid:
            // These kinds have no text form of their own; a record or grid is written through its
            // parts or cells.
            return false;
    }
    return false;
}

// Copies only the readers; the setters of the view stay empty, so it cannot write even if the
// writable flag is ignored.
Prop ReadOnlyView(Prop prop, std::shared_ptr<const void> owner) {
    Prop view;
    view.kind = prop.kind;
    view.integer = prop.integer;
    view.writable = false;
    // Each reader holds the owner, so a part taken from the view outlives the view itself.
    auto wrap = [&owner]<typename R, typename... A>(std::function<R(A...)> fn) -> std::function<R(A...)> {
        // A missing reader stays missing, so callers can still test whether the kind supports it.
        if (!fn) return {};
        return [owner, fn = std::move(fn)](A... args) { return fn(args...); };
    };
    auto wrapPart = [&owner]<typename... A>(
                        std::function<std::optional<Prop>(A...)> fn) -> std::function<std::optional<Prop>(A...)> {
        if (!fn) return {};
        return [owner, fn = std::move(fn)](A... args) -> std::optional<Prop> {
            std::optional<Prop> part = fn(args...);
            if (!part) return std::nullopt;
            // Parts are wrapped again with the same owner, which makes nested values read-only at
            // any depth.
            return ReadOnlyView(std::move(*part), owner);
        };
    };
    view.getNumber = wrap(std::move(prop.getNumber));
    view.getText = wrap(std::move(prop.getText));
    view.getObject = wrap(std::move(prop.getObject));
    view.size = wrap(std::move(prop.size));
    view.dims = wrap(std::move(prop.dims));
    view.element = wrapPart(std::move(prop.element));
    view.cell = wrapPart(std::move(prop.cell));
    view.part = wrapPart(std::move(prop.part));
    return view;
}

}  // namespace Engine
