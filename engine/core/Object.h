#pragma once
#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace engine {

// A generational handle: the slot index and the generation the object was registered under.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool IsNull() const { return generation == 0; }
    // One number for the handle, for hashed sets and maps.
    uint64_t key() const { return (uint64_t(index) << 32) | generation; }
    friend bool operator==(ObjectId, ObjectId) = default;
};

// Base of everything a Ref can point at (entities and components). Each object owns a slot in
// the registry; destroying it bumps the slot's generation, so every handle to it reads as absent
// at once even though the memory is released only at the end of the frame.
class Object {
public:
    Object();
    Object(const Object&);  // a copy is a new object with its own id
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId id() const { return id_; }
    // True once the object has been destroyed (or marked for destruction).
    bool IsDestroyed() const { return destroyed_; }

protected:
    friend class App;
    void MarkDestroyed();

private:
    ObjectId id_;
    bool destroyed_ = false;
};

class ObjectRegistry {
public:
    static Object* Find(ObjectId id);
    static ObjectId Register(Object* o);
    static void Retire(ObjectId id);   // handles stop resolving; the slot stays reserved
    static void Release(ObjectId id);  // the slot is free again
    static size_t LiveCount();
};

// While a clone is being made, every Ref copy-constructed on this thread records where it
// lives, so that references into the cloned tree can be moved to the clones afterwards.
class CloneContext {
public:
    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    static void Track(ObjectId* slot);
    const std::vector<ObjectId*>& tracked() const { return tracked_; }
    // Stops recording; the tracked addresses must stay valid until remapping is done.
    void Pause() { paused_ = true; }

private:
    std::vector<ObjectId*> tracked_;
    CloneContext* previous_;
    bool paused_ = false;
};

class NullReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// A handle to an entity or a component. It reads as absent (null) once its target is destroyed,
// whether by Destroy or by unloading the target's scene.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    Ref(const Ref& other) : id_(other.id_) { CloneContext::Track(&id_); }
    // Not tracked: a vector of Refs that grows during a clone moves its elements into a new
    // buffer and frees the old one, which must not be left among the tracked addresses.
    Ref(Ref&& other) noexcept : id_(other.id_) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}
    Ref& operator=(const Ref& other) {
        id_ = other.id_;
        return *this;
    }

    T* get() const {
        Object* o = ObjectRegistry::Find(id_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const {
        T* t = get();
        if (!t)
            throw NullReferenceError("access through a reference to a destroyed or absent object");
        return t;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    bool operator==(const T* other) const { return get() == other; }

    ObjectId id() const { return id_; }

private:
    ObjectId id_;
};

// A Ref to a base type narrowed to a derived one, null when the target is of another type.
template <class To, class From>
Ref<To> RefCast(const Ref<From>& r) {
    return Ref<To>(dynamic_cast<To*>(r.get()));
}

}  // namespace engine
