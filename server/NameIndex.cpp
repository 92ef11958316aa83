#include "server/NameIndex.h"

#include <functional>

#include "server/StoredFileName.h"

namespace server {

namespace {

std::uint64_t Hash(std::string_view name) {
    return std::hash<std::string_view>{}(name);
}

std::size_t PowerOfTwoAtLeast(std::size_t n) {
    std::size_t p = 16;
    while (p < n) p *= 2;
    return p;
}

}  // namespace

void NameIndex::Reset(format::StringList list) {
    list_ = std::move(list);
    // Room to grow, so that a merge neither rebuilds the table nor moves the
    // whole list.
    const std::size_t names = list_.Items().PresentEntries().size();
    list_.Reserve(2 * names + 1024);
    Rebuild(PowerOfTwoAtLeast(4 * names + 4096));
}

void NameIndex::Rebuild(std::size_t slots) {
    slots_.assign(slots, Slot{});
    used_ = 0;
    const auto& present = list_.Items().PresentEntries();
    for (std::size_t i = 0; i < present.size(); ++i) {
        const std::uint64_t hash = Hash(*present[i].text);
        if (slots_[Find(*present[i].text, hash)].entry == 0)
            Insert(hash, static_cast<std::uint32_t>(i + 1));
    }
}

std::size_t NameIndex::Find(std::string_view name, std::uint64_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    const auto& present = list_.Items().PresentEntries();
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = slots_[i];
        if (slot.entry == 0) return i;
        if (slot.hash == hash && *present[slot.entry - 1].text == name) return i;
    }
}

void NameIndex::Insert(std::uint64_t hash, std::uint32_t entry) {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].entry != 0) i = (i + 1) & mask;
    slots_[i] = {hash, entry};
    ++used_;
}

bool NameIndex::Contains(std::string_view name) const {
    return !slots_.empty() && slots_[Find(name, Hash(name))].entry != 0;
}

std::vector<std::string_view> NameIndex::Merge(const format::StringList& uploaded,
                                               std::size_t& refused) {
    std::vector<std::string_view> added;
    refused = 0;
    const std::size_t incoming = uploaded.Items().PresentEntries().size();
    // At most half full; growing by doubling keeps the cost per name constant.
    if (slots_.empty() || 2 * (used_ + incoming) > slots_.size()) {
        list_.Reserve(2 * (list_.Items().PresentEntries().size() + incoming));
        Rebuild(PowerOfTwoAtLeast(4 * (used_ + incoming)));
    }
    // Hashes first, so that each slot can be fetched from memory a few names
    // before it is needed: in a long list the slots are far apart.
    const auto& names = uploaded.Items().PresentEntries();
    std::vector<std::uint64_t> hashes(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) hashes[i] = Hash(*names[i].text);
    constexpr std::size_t kAhead = 8;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i + kAhead < names.size()) __builtin_prefetch(&slots_[hashes[i + kAhead] & mask]);
        const std::string& name = *names[i].text;
        const std::uint64_t hash = hashes[i];
        if (slots_[Find(name, hash)].entry != 0) continue;
        if (!StoredFileName::IsShareableName(name)) {
            ++refused;
            continue;
        }
        list_.Add(name);
        Insert(hash, static_cast<std::uint32_t>(list_.Items().PresentEntries().size()));
        added.push_back(name);
    }
    return added;
}

}  // namespace server
