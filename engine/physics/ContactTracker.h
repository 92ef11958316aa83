#pragma once
// Internal to the physics library.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

class btPersistentManifold;

namespace engine {

// Follows which pairs of bodies touch from Bullet's manifold start and end callbacks, so that
// a step costs nothing for pairs that keep touching, and raises contact-start and
// trigger-enter events for the pairs that began touching in the step.
class ContactTracker {
public:
    // Bullet's callbacks are global; they reach the tracker whose scope is open on this
    // thread, and nothing otherwise (another Bullet world in the process).
    class Scope {
    public:
        explicit Scope(ContactTracker* tracker, uint64_t rebuilding = 0);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ContactTracker* previous_;
        uint64_t previousRebuilding_;
    };

    ContactTracker();
    // Raises the events of the step to the behaviours of both entities, then forgets the
    // pairs kept over a rebuild that did not touch again.
    void Dispatch();
    size_t touchingPairs() const { return touching_.size(); }

private:
    using PairKey = std::pair<uint64_t, uint64_t>;
    struct PairHash {
        size_t operator()(const PairKey& k) const {
            return std::hash<uint64_t>()(k.first * 0x9E3779B97F4A7C15ull ^ k.second);
        }
    };
    struct Started {
        const btPersistentManifold* manifold;  // null once it ended
    };
    static void OnStarted(btPersistentManifold* const& m);
    static void OnEnded(btPersistentManifold* const& m);
    static bool KeyOf(const btPersistentManifold* m, PairKey& key);

    std::unordered_map<PairKey, int, PairHash> touching_;  // touching manifolds per pair
    // Pairs whose body was rebuilt while touching: touching again at once is no new contact.
    std::unordered_set<PairKey, PairHash> kept_;
    std::vector<Started> started_;
    // Where each manifold that started this step stands in started_, so that an ending one
    // is found without a scan (a collapse starts and ends thousands of them in a step).
    std::unordered_map<const btPersistentManifold*, size_t> startedAt_;
    uint64_t rebuilding_ = 0;  // entity whose body is being rebuilt
};

}  // namespace engine
