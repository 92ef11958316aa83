#pragma once
#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Entity;

enum class Space { Self, World };

// Position, rotation and scale of an entity relative to its parent, and the hierarchy itself.
class Transform {
public:
    explicit Transform(Entity& owner) : entity_(&owner) { Touch(); }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Entity& entity() const { return *entity_; }

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Quat q);
    void SetLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return EulerAngles(localRotation_); }
    void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(Euler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    void SetPositionAndRotation(Vec3 p, Quat q);
    Vec3 eulerAngles() const { return EulerAngles(rotation()); }
    void SetEulerAngles(Vec3 degrees) { SetRotation(Euler(degrees)); }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 right() const { return rotation() * kRight; }

    void LookAt(Vec3 target, Vec3 worldUp = kUp);
    void LookAt(const Transform& target, Vec3 worldUp = kUp) { LookAt(target.position(), worldUp); }
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    void Rotate(Vec3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vec3 axis, float degrees, Space relativeTo = Space::Self);
    void Translate(Vec3 delta, Space relativeTo = Space::Self);

    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }

    // Change stamps, for caches of world poses: every local change and every reparent, of any
    // transform in the process, takes a new stamp above all earlier ones. While
    // ChangedSince(s) is false, position(), rotation() and lossyScale() read back exactly what
    // they read when CurrentStamp() was s. Do not keep a stamp across a direct write to the
    // local fields (friends only): such a write takes no stamp.
    static uint64_t CurrentStamp() { return counter_.load(std::memory_order_relaxed); }
    bool ChangedSince(uint64_t stamp) const {
        for (const Transform* t = this; t; t = t->parent_)
            if (t->stamp_ > stamp) return true;
        return false;
    }

    Transform* parent() const { return parent_; }
    // Reparents; with worldPositionStays the world pose is kept, else the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    size_t childCount() const { return children_.size(); }
    Transform& GetChild(size_t i) const { return *children_.at(i); }
    const std::vector<Transform*>& children() const { return children_; }
    // Direct child by name, or a path of names separated by '/'; nullptr when absent.
    Transform* Find(std::string_view path) const;
    Transform& root();
    bool IsChildOf(const Transform& other) const;
    size_t GetSiblingIndex() const;
    void SetAsLastSibling();

private:
    friend class Entity;
    friend class App;
    friend class Scene;
    void DetachFromParent();
    void Touch() { stamp_ = counter_.fetch_add(1, std::memory_order_relaxed) + 1; }

    // Apps on other threads share it; each transform is only touched by its own app's thread.
    static inline std::atomic<uint64_t> counter_{0};
    uint64_t stamp_ = 0;
    Entity* entity_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
};

}  // namespace engine
