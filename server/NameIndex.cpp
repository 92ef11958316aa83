#include "server/NameIndex.h"

#include <functional>

#include "server/ListUpload.h"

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

void NameIndex::Append(const std::vector<std::string>& names) {
    // At most half full; growing by doubling keeps the cost per name constant.
    if (slots_.empty() || 2 * (used_ + names.size()) > slots_.size()) {
        list_.Reserve(2 * (list_.Items().PresentEntries().size() + names.size()));
        Rebuild(PowerOfTwoAtLeast(4 * (used_ + names.size())));
    }
    for (const std::string& name : names) {
        const std::uint64_t hash = Hash(name);
        if (slots_[Find(name, hash)].entry != 0) continue;
        list_.Add(name);
        Insert(hash, static_cast<std::uint32_t>(list_.Items().PresentEntries().size()));
    }
}

std::vector<std::string> NameIndex::Merge(const format::StringList& uploaded,
                                          std::size_t& refused) {
    if (slots_.empty()) Rebuild(PowerOfTwoAtLeast(4096));
    // A save sends the list it was served with its own names after it, so an upload mostly
    // names the stored entries in their order: each name is first compared with the entry after
    // the last one found, which reads the list in order instead of the table at random.
    const auto& present = list_.Items().PresentEntries();
    std::size_t next = 0;
    auto known = [&](std::string_view name) {
        if (next < present.size() && *present[next].text == name) {
            ++next;
            return true;
        }
        const Slot& slot = slots_[Find(name, Hash(name))];
        if (slot.entry == 0) return false;
        next = slot.entry;  // the place after the one found
        return true;
    };
    server::ListUpload::NewNames added = server::ListUpload::Of(uploaded, known);
    refused = added.refused;
    Append(added.names);
    return std::move(added.names);
}

}  // namespace server
