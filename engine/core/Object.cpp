/*
 * Hands out generational ids from one table of slots and resolves them back to objects. An Object
 * registers when constructed, MarkDestroyed makes its id resolve to null while the memory lives
 * on, and the destructor frees the slot for reuse. The table is shared without a lock, whereas the
 * chain of clone contexts is kept per thread.
 */
#include "engine/core/Object.h"

namespace engine {
namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    bool live = false;
};
struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used, so a zero id is always null
    std::vector<uint32_t> freeList;
    size_t live = 0;
};
Registry& R() {
    static Registry r;
    return r;
}
thread_local CloneContext* currentClone = nullptr;
}  // namespace

Object* ObjectRegistry::Find(ObjectId id) {
    if (id.generation == 0) return nullptr;
    Registry& r = R();
    if (id.index >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[id.index];
    // Both tests count: a retired slot keeps its generation until Release, and a reused slot is
    // live under a newer one.
    return (s.live && s.generation == id.generation) ? s.object : nullptr;
}

ObjectId ObjectRegistry::Register(Object* o) {
    Registry& r = R();
    uint32_t index;
    if (!r.freeList.empty()) {
        index = r.freeList.back();
        r.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(r.slots.size());
        r.slots.push_back({});
    }
    // Looked up after the push, which may move the slots to a new buffer.
    Slot& s = r.slots[index];
    s.object = o;
    s.live = true;
    ++r.live;
    return {index, s.generation};
}

void ObjectRegistry::Retire(ObjectId id) {
    Registry& r = R();
    if (id.index == 0 || id.index >= r.slots.size()) return;
    Slot& s = r.slots[id.index];
    if (!s.live || s.generation != id.generation) return;
    // The index stays off the free list, so no new object can take the slot before Release.
    s.live = false;
    --r.live;
}

void ObjectRegistry::Release(ObjectId id) {
    Registry& r = R();
    if (id.index == 0 || id.index >= r.slots.size()) return;
    Slot& s = r.slots[id.index];
    if (s.generation != id.generation) return;
    // An object deleted without MarkDestroyed is still in the count; a retired one has already
    // left it.
    if (s.live) --r.live;
    s.live = false;
    s.object = nullptr;
    // Generation 0 means null, so a wrap past 4294967295 restarts at 1.
    if (++s.generation == 0) s.generation = 1;
    r.freeList.push_back(id.index);
}

size_t ObjectRegistry::LiveCount() {
    return R().live;
}

Object::Object() : id_(ObjectRegistry::Register(this)) {}
Object::Object(const Object&) : id_(ObjectRegistry::Register(this)) {}
Object::~Object() {
    ObjectRegistry::Release(id_);
}

void Object::MarkDestroyed() {
    if (destroyed_) return;
    destroyed_ = true;
    ObjectRegistry::Retire(id_);
}

CloneContext::CloneContext() : previous_(currentClone) {
    currentClone = this;
}
CloneContext::~CloneContext() {
    // Contexts nest like a stack and must end in the reverse order of their construction.
    currentClone = previous_;
}

void CloneContext::Track(ObjectId* slot) {
    if (currentClone && !currentClone->paused_ && !slot->IsNull())
        currentClone->tracked_.push_back(slot);
}

}  // namespace engine
