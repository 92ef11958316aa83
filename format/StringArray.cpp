/*
 * Looks up, changes and walks an array whose present texts sit in a vector ordered by index,
 * beside a total size. Appending uses the old size as the index, which keeps the order that the
 * binary search relies on.
 */
#include "format/StringArray.h"

#include <algorithm>

namespace format {

namespace {
// Gives reads of absent entries something to refer to.
const StringArray::Entry kAbsent;
}  // namespace

StringArray::StringArray(std::initializer_list<Entry> entries) {
    for (const Entry& entry : entries) push_back(entry);
}

const StringArray::Entry& StringArray::operator[](std::size_t i) const {
    auto it = std::lower_bound(present_.begin(), present_.end(), i,
                               [](const Present& p, std::size_t index) { return p.index < index; });
    return it != present_.end() && it->index == i ? it->text : kAbsent;
}

void StringArray::push_back(Entry entry) {
    if (entry) present_.push_back({size_, std::move(entry)});
    ++size_;
}

// Texts past the new end must go, or growing again would bring them back.
void StringArray::resize(std::size_t size) {
    while (!present_.empty() && present_.back().index >= size) present_.pop_back();
    size_ = size;
}

StringArray::const_iterator::reference StringArray::const_iterator::operator*() const {
    const std::vector<Present>& present = array_->present_;
    return next_ < present.size() && present[next_].index == index_ ? present[next_].text : kAbsent;
}

StringArray::const_iterator& StringArray::const_iterator::operator++() {
    const std::vector<Present>& present = array_->present_;
    if (next_ < present.size() && present[next_].index == index_) ++next_;
    ++index_;
    return *this;
}

}  // namespace format
