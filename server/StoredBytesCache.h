#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace server {

// Stored files kept in memory for the downloads that ask for them, each with the stamp of the
// stored version its bytes were read from (a file's identity and time, a row's version): a caller
// compares the stamp with the stored one before it serves the bytes. Together they hold at most
// maxBytes (bytes, names and bookkeeping); the least recently served go first, and a file
// larger than an eighth of that is never kept. Safe from any thread.
//
// A store that replaces a file calls Forget before it acknowledges the write; a reader takes the
// Generation before it reads the stored version and passes it to Put, which drops the bytes when
// a Forget came in between. So bytes read before a write are never kept past it, whatever the
// stamps say.
template <class Stamp>
class StoredBytesCache {
public:
    using Bytes = std::shared_ptr<const std::string>;
    struct Kept {
        Stamp stamp;
        Bytes bytes;
    };

    explicit StoredBytesCache(std::size_t maxBytes) : maxBytes_(maxBytes) {}
    StoredBytesCache(const StoredBytesCache&) = delete;
    StoredBytesCache& operator=(const StoredBytesCache&) = delete;

    // What is kept under name, and the stamp of the version it was read from.
    std::optional<Kept> Find(std::string_view name) {
        std::lock_guard lock(mutex_);
        const auto it = index_.find(name);
        if (it == index_.end()) return std::nullopt;
        order_.splice(order_.begin(), order_, it->second);
        return Kept{it->second->stamp, it->second->bytes};
    }

    // The bytes kept under name when they were read from the version stamp names; else null.
    Bytes Find(std::string_view name, const Stamp& stamp) {
        std::optional<Kept> kept = Find(name);
        if (!kept || !(kept->stamp == stamp)) return nullptr;
        return std::move(kept->bytes);
    }

    std::uint64_t Generation() const {
        std::lock_guard lock(mutex_);
        return generation_;
    }

    // Keeps bytes read from the version stamp names, unless a Forget came after generation
    // was taken or they are too large to keep.
    void Put(std::string_view name, Stamp stamp, Bytes bytes, std::uint64_t generation) {
        const std::size_t cost = CostOf(name, *bytes);
        std::lock_guard lock(mutex_);
        if (generation != generation_ || cost > maxBytes_ / 8) return;
        RemoveLocked(name);
        order_.push_front(Entry{std::string(name), std::move(stamp), std::move(bytes), cost});
        index_.emplace(order_.front().name, order_.begin());
        held_ += cost;
        while (held_ > maxBytes_) RemoveLocked(order_.back().name);
    }

    // Drops what is kept under name; bytes read before this call are not kept after it.
    void Forget(std::string_view name) {
        std::lock_guard lock(mutex_);
        ++generation_;
        RemoveLocked(name);
    }

    // Bytes, names and bookkeeping of what is kept now.
    std::size_t HeldBytes() const {
        std::lock_guard lock(mutex_);
        return held_;
    }

private:
    struct Entry {
        std::string name;
        Stamp stamp;
        Bytes bytes;
        std::size_t cost;
    };
    // What an entry holds beyond its bytes and its name: the list node, the index entry.
    static constexpr std::size_t kEntryCost = 160;
    static std::size_t CostOf(std::string_view name, const std::string& bytes) {
        return bytes.size() + 2 * name.size() + kEntryCost;
    }
    void RemoveLocked(std::string_view name) {
        const auto it = index_.find(name);
        if (it == index_.end()) return;
        held_ -= it->second->cost;
        const auto entry = it->second;
        index_.erase(it);
        order_.erase(entry);
    }

    const std::size_t maxBytes_;
    mutable std::mutex mutex_;  // guards what follows
    std::list<Entry> order_;    // the most recently served first
    // Keyed by the names the entries hold.
    std::unordered_map<std::string_view, typename std::list<Entry>::iterator> index_;
    std::size_t held_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace server
