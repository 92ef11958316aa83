#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/StringList.h"

namespace server {

// The shared name list held in memory with a hash table of its names, so that
// merging an upload costs time for the upload's names only, whatever the
// length of the list.
class NameIndex {
public:
    void Reset(format::StringList list);
    const format::StringList& List() const { return list_; }
    bool Contains(std::string_view name) const;

    // Appends names the list lacks, as ListUpload::Of hands them out.
    void Append(const std::vector<std::string>& names);
    // ListUpload::Of against this list, then Append; returns the names added (at most
    // ListUpload::kMaxNewNames + 1: the caller refuses an upload of more).
    std::vector<std::string> Merge(const format::StringList& uploaded, std::size_t& refused);

private:
    // Open addressing over a flat array: a lookup of a name not in the list
    // touches one slot or a few neighbours, never the names themselves unless
    // the hashes match.
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t entry = 0;  // 1 + the name's place among the list's present entries; 0 empty
    };
    std::size_t Find(std::string_view name, std::uint64_t hash) const;  // the slot, or an empty one
    void Insert(std::uint64_t hash, std::uint32_t entry);
    void Rebuild(std::size_t slots);

    format::StringList list_;
    std::vector<Slot> slots_;
    std::size_t used_ = 0;
};

}  // namespace server
