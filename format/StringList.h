#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/StringArray.h"

namespace format {

// The growable list of building names in the name list file. It keeps the
// capacity and version it was read with, and grows the way the other copies of
// the game grow theirs, so that a list written here is byte for byte the list
// they would write.
class StringList {
public:
    using Item = std::optional<std::string>;

    // A list that was never read: no items, capacity 0, version 0.
    StringList() = default;
    // A list as read from a stream. Throws std::invalid_argument when the
    // capacity is negative or below the number of items.
    StringList(StringArray items, std::int32_t capacity, std::int32_t version);

    // Appends at the end: the capacity becomes 4 when it was 0 and doubles when
    // the list is full; every addition raises the version by one.
    void Add(Item item);

    bool Contains(std::string_view name) const;

    // Room for this many present items, so that adding up to them never moves
    // the ones held; capacity and version are not touched.
    void Reserve(std::size_t items) { items_.reserve(items); }

    const StringArray& Items() const { return items_; }
    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    std::int32_t Capacity() const { return capacity_; }
    std::int32_t Version() const { return version_; }

    bool operator==(const StringList&) const = default;

private:
    StringArray items_;
    std::int32_t capacity_ = 0;
    std::int32_t version_ = 0;
};

}  // namespace format
