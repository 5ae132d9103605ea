#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

// One level of the hierarchy: a point of a transform's own space into its parent's.
Vector3 ToParent(const Transform& t, Vector3 p) {
    return t.localPosition + t.localRotation * Vector3::Scale(t.localScale, p);
}

// The reverse: a point of the parent's space into the transform's own.
Vector3 FromParent(const Transform& t, Vector3 p) {
    Vector3 d = t.localRotation.Inverse() * (p - t.localPosition);
    auto div = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
    return {div(d.x, t.localScale.x), div(d.y, t.localScale.y), div(d.z, t.localScale.z)};
}

}  // namespace

// Each query walks the parent chain once: world placement is read a lot (colliders every physics
// step, the interface every raycast), and a level that asked its parent for position, rotation and
// scale separately made the cost grow with the square of the depth.

Vector3 Transform::position() const {
    Vector3 p = localPosition;
    for (const Transform* t = parent_; t; t = t->parent_)
        p = ToParent(*t, p);
    return p;
}

void Transform::SetPosition(Vector3 world) { localPosition = parent_ ? parent_->InverseTransformPoint(world) : world; }

Quaternion Transform::rotation() const {
    Quaternion q = localRotation;
    for (const Transform* t = parent_; t; t = t->parent_)
        q = t->localRotation * q;
    return q;
}

void Transform::SetRotation(Quaternion world) {
    localRotation = parent_ ? parent_->rotation().Inverse() * world : world;
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale;
    for (const Transform* t = parent_; t; t = t->parent_)
        s = Vector3::Scale(t->localScale, s);
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->parent_)
        p = ToParent(*t, p);
    return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // From the root down to this transform; hierarchies are shallow, so the chain fits on the stack.
    constexpr int kMaxDepth = 64;
    const Transform* chain[kMaxDepth];
    int depth = 0;
    for (const Transform* t = this; t && depth < kMaxDepth; t = t->parent_)
        chain[depth++] = t;
    Vector3 p = world;
    if (depth == kMaxDepth && chain[kMaxDepth - 1]->parent_)
        p = chain[kMaxDepth - 1]->parent_->InverseTransformPoint(p);
    for (int i = depth - 1; i >= 0; --i)
        p = FromParent(*chain[i], p);
    return p;
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    parent_->children_.Remove(this);
    parent_->children_.CompactIfSparse(64);
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && (parent == this || parent->IsChildOf(this))) return;  // would make a cycle
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();
    DetachFromParent();
    parent_ = parent;
    if (parent_) parent_->children_.Add(this);
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
        auto div = [](float a, float b) { return b != 0.f ? a / b : 0.f; };
        localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    gameObject()->runtime().OnActiveChanged(gameObject());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    parent_->children_.Compact();
    return siblingSlot_;
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    parent_->children_.InsertAt(this, static_cast<std::size_t>(std::max(index, 0)));
}

void Transform::SetAsLastSibling() { SetSiblingIndex(parent_ ? static_cast<int>(parent_->children_.size()) : 0); }

Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : current->children())
            if (child->gameObject()->name == name) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

void Transform::Inspect(Inspector& in) {
    in.Field("localPosition", localPosition);
    in.Field("localScale", localScale);
    in.Property("childCount", [this] { return childCount(); });
}

}  // namespace Engine
