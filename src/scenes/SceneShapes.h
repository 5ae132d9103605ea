#pragma once
// A coloured primitive placed under a parent: what the track, the carrier and the guns are built of.

#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Transform.h"

namespace Tesslin::Scenes {

inline Engine::GameObject* Shape(const std::string& name, Engine::Transform* parent, Engine::PrimitiveType mesh,
                                 Engine::Color color, Engine::Vector3 at, Engine::Vector3 scale) {
    Engine::GameObject* object = Engine::GameObject::Create(name, parent);
    object->transform()->localPosition = at;
    object->transform()->localScale = scale;
    auto* renderer = object->AddComponent<Engine::MeshRenderer>();
    renderer->mesh = mesh;
    renderer->color = color;
    return object;
}

}  // namespace Tesslin::Scenes
