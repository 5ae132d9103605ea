#pragma once
// Templates and other packaged resources, registered by path ("Bullets/Bullet (7)").
// A template is a function that builds an object tree and wires its own references; Instantiate
// runs it with waking held back until the tree is complete, as a copy of a template would be.

#include <any>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>

namespace Engine {

class GameObject;
class Transform;

struct Template {
    std::string name;
    std::function<GameObject*(Transform* parent)> build;
};

class Resources {
public:
    template <typename T>
    static void Register(std::string path, T value) {
        Table()[Key{std::move(path), std::type_index(typeid(T))}] = std::move(value);
    }
    // nullptr when nothing of that kind is registered under the path.
    template <typename T>
    static const T* Load(std::string_view path) {
        auto& table = Table();
        auto it = table.find(Key{std::string(path), std::type_index(typeid(T))});
        return it == table.end() ? nullptr : std::any_cast<T>(&it->second);
    }
    static void Clear() { Table().clear(); }

private:
    struct Key {
        std::string path;
        std::type_index type;
        bool operator<(const Key& o) const { return path != o.path ? path < o.path : type < o.type; }
    };
    static std::map<Key, std::any>& Table();
};

// Builds a copy of the template (at the root, or under `parent`); every object of the copy wakes
// once the whole tree exists.
GameObject* Instantiate(const Template& prefab, Transform* parent = nullptr);

}  // namespace Engine
