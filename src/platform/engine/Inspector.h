#pragma once
// The inspection registry: every component lists its named fields and operations through
// Inspect(Inspector&). The scenario driver reads and checks fields by path, editor overrides write
// them (SetFromText), and delayed calls and button listeners find operations by name.
//
//     void Inspect(Inspector& in) override {
//         in.Field("fireRate", fireRate);
//         in.Field("guns", guns);
//         in.Property("LevelNumber", [this] { return LevelNumber(); });
//         in.Operation("GridSpawned", [this] { GridSpawned(); });
//     }
//
// A plain record that is not a component (a currency, a level's settings) shows its parts through
// one free function next to the type, found by argument-dependent lookup as EnumNames is:
//
//     inline void InspectFields(Currency& c, Engine::Inspector& in) { in.Field("name", c.name); }
//
// after which a field, list element or property of that type is a Record whose parts are named
// steps (`currencies[0].name`), read and written like any other field.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/Array2D.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace Engine {

// Name table for an enumeration, found by argument-dependent lookup:
//     inline std::span<const EnumName> EnumNames(VideoType) { static const EnumName n[] = {...}; return n; }
struct EnumName {
    int value;
    const char* name;
};

template <typename E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { EnumNames(e) } -> std::convertible_to<std::span<const EnumName>>;
};

class Inspector;

// The hook a record type provides to be inspected by its parts.
template <typename T>
concept InspectableRecord = requires(T& value, Inspector& in) {
    InspectFields(value, in);
};

enum class PropKind { Number, Flag, Text, Enum, Vector, Record, Object, List, Grid };

// A type-erased view of one field: read, write, and step into its parts.
struct Prop {
    PropKind kind = PropKind::Number;
    bool integer = false;
    bool writable = true;
    std::function<double()> getNumber;                              // Number, Flag, Enum
    std::function<void(double)> setNumber;                          // Number, Flag, Enum
    std::function<std::string()> getText;                           // Text; Enum gives its name
    std::function<bool(std::string_view)> setText;                  // Text; Enum by name
    std::function<Object*()> getObject;                             // Object
    std::function<std::size_t()> size;                              // List, Grid (element count)
    std::function<std::optional<Prop>(std::size_t)> element;        // List (a map: by key)
    std::function<std::pair<int, int>()> dims;                      // Grid
    std::function<std::optional<Prop>(int, int)> cell;              // Grid
    std::function<std::optional<Prop>(std::string_view)> part;      // Vector: "x", "y", "z"; Record: by name
    std::function<bool(const std::vector<std::string>&)> setItems;  // List: editor's comma-separated form
};

// Builds the Prop of a field from its C++ type.
template <typename T>
Prop MakeProp(T& value);

// Writes a field from the editor's text form, the one form the editor values and the scenario
// driver use: a number or flag ("5", "0.25", "1", "true"), a text, an enumeration by name or value,
// a vector or pair as its parts in order ("4,5"), a list as comma-separated items
// ("AdmobBanner,MaxIntersitial"). False when the field is read-only or the text does not fit it;
// then the field is unchanged.
bool SetFromText(const Prop& prop, std::string_view text);

// The comma-separated items of a list or vector's text form, each without surrounding blanks; a
// blank text has none.
std::vector<std::string> SplitItems(std::string_view text);

// A read-only view of `prop` that keeps `owner` (the value the view reads) alive, parts included.
Prop ReadOnlyView(Prop prop, std::shared_ptr<const void> owner);

class Inspector {
public:
    virtual ~Inspector() = default;

    template <typename T>
    void Field(std::string_view name, T& value) {
        if (WantsFields() && Matches(name)) OnField(name, MakeProp(value));
    }
    // A read-only value computed on demand (a saved property, a derived count).
    template <typename Getter>
    void Property(std::string_view name, Getter getter) {
        if (WantsFields() && Matches(name)) OnField(name, MakeReadOnly(std::move(getter)));
    }
    template <typename Fn>
    void Operation(std::string_view name, Fn fn) {
        if (WantsOperations() && Matches(name)) {
            if constexpr (std::is_invocable_v<Fn>) {
                OnOperation(name, [fn = std::move(fn)](std::optional<int>) mutable { fn(); });
            } else if constexpr (std::is_invocable_v<Fn, int>) {
                OnOperation(name, [fn = std::move(fn)](std::optional<int> arg) mutable { fn(arg.value_or(0)); });
            } else {
                // A text argument ("admob"): called by name with its text only (the scenario
                // driver's `call`), never by a button or a delayed call.
                static_assert(std::is_invocable_v<Fn, std::string_view>,
                              "an operation takes nothing, a whole number or a text");
                OnTextOperation(name, [fn = std::move(fn)](std::string_view text) mutable { fn(text); });
            }
        }
    }

protected:
    using OperationFn = std::function<void(std::optional<int>)>;
    using TextOperationFn = std::function<void(std::string_view)>;
    virtual bool WantsFields() const { return true; }
    virtual bool WantsOperations() const { return true; }
    // Lets a visitor looking for one name skip building the Props of the others.
    virtual bool Matches(std::string_view) const { return true; }
    virtual void OnField(std::string_view, Prop) {}
    virtual void OnOperation(std::string_view, OperationFn) {}
    virtual void OnTextOperation(std::string_view, TextOperationFn) {}

private:
    template <typename Getter>
    static Prop MakeReadOnly(Getter getter) {
        using R = std::decay_t<std::invoke_result_t<Getter>>;
        Prop p;
        p.writable = false;
        if constexpr (std::is_same_v<R, std::string>) {
            p.kind = PropKind::Text;
            p.getText = std::move(getter);
        } else if constexpr (std::is_same_v<R, bool>) {
            p.kind = PropKind::Flag;
            p.integer = true;
            p.getNumber = [getter = std::move(getter)]() mutable { return getter() ? 1.0 : 0.0; };
        } else if constexpr (std::is_enum_v<R> || std::is_arithmetic_v<R>) {
            p.kind = std::is_enum_v<R> ? PropKind::Enum : PropKind::Number;
            p.integer = std::is_enum_v<R> || std::is_integral_v<R>;
            p.getNumber = [getter = std::move(getter)]() mutable {
                if constexpr (std::is_enum_v<R>)
                    return static_cast<double>(static_cast<int>(getter()));
                else
                    return static_cast<double>(getter());
            };
        } else if constexpr (IsRefType<R>::value) {
            p.kind = PropKind::Object;
            p.getObject = [getter = std::move(getter)]() mutable -> Object* { return getter().Get(); };
        } else if constexpr (std::is_pointer_v<R>) {
            p.kind = PropKind::Object;
            p.getObject = [getter = std::move(getter)]() mutable -> Object* { return getter(); };
        } else {
            // A compound value (a pair, a list, a record) is taken once when the property is looked
            // up; its parts then read that copy, so `CollectMissionTarget.x` and `.y` agree.
            auto value = std::make_shared<R>(getter());
            Prop view = MakeProp(*value);
            return ReadOnlyView(std::move(view), std::move(value));
        }
        return p;
    }
    template <typename T>
    struct IsRefType : std::false_type {};
    template <typename T>
    struct IsRefType<Ref<T>> : std::true_type {};
};

// Finds one field or operation by name.
class FindInspector : public Inspector {
public:
    explicit FindInspector(std::string_view name, bool fields = true, bool operations = true)
        : name_(name), fields_(fields), operations_(operations) {}
    std::optional<Prop> field;
    OperationFn operation;
    TextOperationFn textOperation;  // an operation of that name that takes a text

protected:
    bool WantsFields() const override { return fields_ && !field; }
    bool WantsOperations() const override { return operations_ && !operation && !textOperation; }
    bool Matches(std::string_view name) const override { return name == name_; }
    void OnField(std::string_view, Prop p) override { field = std::move(p); }
    void OnOperation(std::string_view, OperationFn fn) override { operation = std::move(fn); }
    void OnTextOperation(std::string_view, TextOperationFn fn) override { textOperation = std::move(fn); }

private:
    std::string_view name_;
    bool fields_, operations_;
};

// Lists the names a component exposes (scene dumps, error messages).
class ListInspector : public Inspector {
public:
    std::vector<std::string> fields, operations;

protected:
    void OnField(std::string_view name, Prop) override { fields.emplace_back(name); }
    void OnOperation(std::string_view name, OperationFn) override { operations.emplace_back(name); }
    void OnTextOperation(std::string_view name, TextOperationFn) override { operations.emplace_back(name); }
};

// Static fields of classes that have no instance ("GlobalValues.CashPickedByPlayer").
class StaticInspection {
public:
    using InspectFn = std::function<void(Inspector&)>;
    static void Register(std::string className, InspectFn inspect);
    static void Unregister(std::string_view className);
    static const InspectFn* Find(std::string_view className);
    static void Clear();
};

// The class name of a component's dynamic type without namespaces: "Tesslin::GameManager" → "GameManager".
std::string_view ClassNameOf(const std::type_info& type);

// Parses the editor's text form of a number or flag ("5", "0.25", "1", "true").
std::optional<double> ParseNumber(std::string_view text);

// ---- MakeProp ----

template <typename T>
struct IsRef : std::false_type {};
template <typename T>
struct IsRef<Ref<T>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <typename T, typename A>
struct IsVector<std::deque<T, A>> : std::true_type {};
template <typename T>
struct IsIntKeyedMap : std::false_type {};
template <typename K, typename V, typename C, typename A>
struct IsIntKeyedMap<std::map<K, V, C, A>> : std::bool_constant<std::is_integral_v<K>> {};
template <typename T>
struct IsSharedRecord : std::false_type {};
template <typename T>
struct IsSharedRecord<std::shared_ptr<T>> : std::bool_constant<InspectableRecord<T>> {};
template <typename T>
struct IsStdArray : std::false_type {};
template <typename T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
template <typename T>
struct IsArray2D : std::false_type {};
template <typename T>
struct IsArray2D<Array2D<T>> : std::true_type {};
template <typename T>
struct IsIntPair : std::false_type {};
template <>
struct IsIntPair<std::pair<int, int>> : std::true_type {};

template <typename E>
bool SetEnumFromText(E& value, std::string_view text) {
    if constexpr (NamedEnum<E>) {
        for (const EnumName& n : EnumNames(value))
            if (text == n.name) {
                value = static_cast<E>(n.value);
                return true;
            }
    }
    if (auto number = ParseNumber(text)) {
        value = static_cast<E>(static_cast<int>(*number));
        return true;
    }
    return false;
}

template <typename T>
Prop MakeListProp(T& list) {
    Prop p;
    p.kind = PropKind::List;
    p.size = [&list] { return list.size(); };
    p.element = [&list](std::size_t i) -> std::optional<Prop> {
        if (i >= list.size()) return std::nullopt;
        return MakeProp(list[i]);
    };
    using Elem = std::decay_t<decltype(list[0])>;
    p.setItems = [&list](const std::vector<std::string>& items) {
        if constexpr (IsVector<T>::value) {
            if constexpr (std::is_default_constructible_v<Elem> && std::is_move_assignable_v<Elem>) {
                T fresh(items.size());
                for (std::size_t i = 0; i < items.size(); ++i)
                    if (!SetFromText(MakeProp(fresh[i]), items[i])) return false;
                list = std::move(fresh);
                return true;
            }
        }
        (void)items;
        return false;
    };
    return p;
}

template <typename T>
Prop MakeProp(T& value) {
    Prop p;
    if constexpr (std::is_same_v<T, bool>) {
        p.kind = PropKind::Flag;
        p.integer = true;
        p.getNumber = [&value] { return value ? 1.0 : 0.0; };
        p.setNumber = [&value](double v) { value = v != 0.0; };
    } else if constexpr (std::is_enum_v<T>) {
        p.kind = PropKind::Enum;
        p.integer = true;
        p.getNumber = [&value] { return static_cast<double>(static_cast<int>(value)); };
        p.setNumber = [&value](double v) { value = static_cast<T>(static_cast<int>(v)); };
        p.getText = [&value]() -> std::string {
            if constexpr (NamedEnum<T>) {
                for (const EnumName& n : EnumNames(value))
                    if (n.value == static_cast<int>(value)) return n.name;
            }
            return std::to_string(static_cast<int>(value));
        };
        p.setText = [&value](std::string_view text) { return SetEnumFromText(value, text); };
    } else if constexpr (std::is_arithmetic_v<T>) {
        p.kind = PropKind::Number;
        p.integer = std::is_integral_v<T>;
        p.getNumber = [&value] { return static_cast<double>(value); };
        p.setNumber = [&value](double v) { value = static_cast<T>(v); };
    } else if constexpr (std::is_same_v<T, std::string>) {
        p.kind = PropKind::Text;
        p.getText = [&value] { return value; };
        p.setText = [&value](std::string_view text) {
            value = std::string(text);
            return true;
        };
    } else if constexpr (std::is_same_v<T, Vector3> || std::is_same_v<T, Vector2>) {
        p.kind = PropKind::Vector;
        p.part = [&value](std::string_view axis) -> std::optional<Prop> {
            if (axis == "x") return MakeProp(value.x);
            if (axis == "y") return MakeProp(value.y);
            if constexpr (std::is_same_v<T, Vector3>)
                if (axis == "z") return MakeProp(value.z);
            return std::nullopt;
        };
    } else if constexpr (std::is_same_v<T, Vector2Int>) {
        p.kind = PropKind::Vector;
        p.part = [&value](std::string_view axis) -> std::optional<Prop> {
            if (axis == "x") return MakeProp(value.x);
            if (axis == "y") return MakeProp(value.y);
            return std::nullopt;
        };
    } else if constexpr (IsIntPair<T>::value) {
        p.kind = PropKind::Vector;
        p.part = [&value](std::string_view axis) -> std::optional<Prop> {
            if (axis == "x") return MakeProp(value.first);
            if (axis == "y") return MakeProp(value.second);
            return std::nullopt;
        };
    } else if constexpr (IsRef<T>::value) {
        p.kind = PropKind::Object;
        p.writable = false;
        p.getObject = [&value]() -> Object* { return value.Get(); };
    } else if constexpr (std::is_pointer_v<T> && std::is_base_of_v<Object, std::remove_pointer_t<T>>) {
        p.kind = PropKind::Object;
        p.writable = false;
        p.getObject = [&value]() -> Object* { return value; };
    } else if constexpr (IsVector<T>::value || IsStdArray<T>::value) {
        p = MakeListProp(value);
    } else if constexpr (IsIntKeyedMap<T>::value) {
        // Indexed by key (`pools[7]` is the entry of key 7); `length` counts the entries.
        p.kind = PropKind::List;
        p.writable = false;
        p.size = [&value] { return value.size(); };
        p.element = [&value](std::size_t key) -> std::optional<Prop> {
            auto it = value.find(static_cast<typename T::key_type>(key));
            if (it == value.end()) return std::nullopt;
            return MakeProp(it->second);
        };
    } else if constexpr (IsSharedRecord<T>::value) {
        // A shared record (an audio clip) shows the parts of what it points to; an empty one has none.
        p.kind = PropKind::Record;
        p.writable = false;
        p.part = [&value](std::string_view name) -> std::optional<Prop> {
            if (!value) return std::nullopt;
            FindInspector find(name, /*fields=*/true, /*operations=*/false);
            InspectFields(*value, find);
            return std::move(find.field);
        };
    } else if constexpr (IsArray2D<T>::value) {
        p.kind = PropKind::Grid;
        p.size = [&value] { return value.size(); };
        p.dims = [&value] { return std::pair<int, int>(value.width(), value.height()); };
        p.cell = [&value](int x, int y) -> std::optional<Prop> {
            if (!value.Contains(x, y)) return std::nullopt;
            return MakeProp(value(x, y));
        };
    } else if constexpr (InspectableRecord<T>) {
        p.kind = PropKind::Record;
        p.writable = false;  // its parts are written, not the record as a whole
        p.part = [&value](std::string_view name) -> std::optional<Prop> {
            FindInspector find(name, /*fields=*/true, /*operations=*/false);
            InspectFields(value, find);
            return std::move(find.field);
        };
    } else {
        static_assert(sizeof(T) == 0,
                      "this field type cannot be inspected; give it an InspectFields(T&, Inspector&) hook");
    }
    return p;
}

}  // namespace Engine
