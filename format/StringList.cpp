#include "format/StringList.h"

#include <limits>
#include <stdexcept>

namespace format {

namespace {
// The largest array the other copies can grow to; doubling stops there.
constexpr std::int32_t kMaxCapacity = 0x7FEFFFFF;
}  // namespace

StringList::StringList(StringArray items, std::int32_t capacity, std::int32_t version)
    : items_(std::move(items)), capacity_(capacity), version_(version) {
    if (capacity_ < 0 || items_.size() > static_cast<std::size_t>(capacity_))
        throw std::invalid_argument("list capacity " + std::to_string(capacity_) + " cannot hold " +
                                    std::to_string(items_.size()) + " items");
}

void StringList::Add(Item item) {
    if (Count() == capacity_) {
        if (capacity_ >= kMaxCapacity) throw std::length_error("the list is full");
        std::int64_t grown = capacity_ == 0 ? 4 : std::int64_t{capacity_} * 2;
        capacity_ = static_cast<std::int32_t>(grown > kMaxCapacity ? kMaxCapacity : grown);
    }
    items_.push_back(std::move(item));
    // The version wraps around like the other copies' unchecked counter.
    version_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(version_) + 1u);
}

bool StringList::Contains(std::string_view name) const {
    for (const StringArray::Present& item : items_.PresentEntries())
        if (*item.text == name) return true;
    return false;
}

}  // namespace format
