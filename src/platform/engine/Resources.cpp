/*
 * Holds the one resource table of the process and runs templates to build object trees.
 */
#include "platform/engine/Resources.h"

#include "platform/engine/Runtime.h"

namespace Engine {

std::map<Resources::Key, std::any>& Resources::Table() {
    static std::map<Key, std::any> table;
    return table;
}

GameObject* Instantiate(const Template& prefab, Transform* parent) {
    Runtime& runtime = Runtime::Current();
    // Must outlive the build call; it ends only after the whole tree has been returned.
    Runtime::BuildScope scope(runtime);
    return prefab.build(parent);
}

}  // namespace Engine
