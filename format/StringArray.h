#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace format {

// A single-dimensional array of text as the building file holds it: one element
// record per entry. An entry may be absent (a null in the stream). Only the
// present entries are held; absent ones are counted, so an array of any length
// the stream allows costs memory for its texts alone.
class StringArray {
public:
    using Entry = std::optional<std::string>;
    struct Present {
        std::size_t index;
        Entry text;  // always holds a value

        bool operator==(const Present&) const = default;
    };

    StringArray() = default;
    // All absent.
    explicit StringArray(std::size_t absent) : size_(absent) {}
    StringArray(std::initializer_list<Entry> entries);
    template <class It>
    StringArray(It first, It last) {
        for (; first != last; ++first) push_back(Entry(*first));
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Entry i (below size()); an absent entry reads as an empty optional.
    const Entry& operator[](std::size_t i) const;
    const Entry& front() const { return (*this)[0]; }
    const Entry& back() const { return (*this)[size_ - 1]; }

    void push_back(Entry entry);
    // push_back of a present text, moved straight into place.
    void AppendText(std::string&& text) {
        present_.push_back({size_++, Entry(std::in_place, std::move(text))});
    }
    template <class... Args>
    void emplace_back(Args&&... args) {
        push_back(Entry(std::forward<Args>(args)...));
    }
    void AppendAbsent(std::size_t count) { size_ += count; }
    // Drops entries from the end, or appends absent ones.
    void resize(std::size_t size);
    // Room for this many present entries.
    void reserve(std::size_t present) { present_.reserve(present); }

    // The present entries in order, each with its index; everything between
    // them is absent.
    const std::vector<Present>& PresentEntries() const { return present_; }

    class const_iterator {
    public:
        using value_type = Entry;
        using difference_type = std::ptrdiff_t;
        using reference = const Entry&;
        using pointer = const Entry*;
        using iterator_category = std::forward_iterator_tag;

        const_iterator() = default;
        reference operator*() const;
        pointer operator->() const { return &**this; }
        const_iterator& operator++();
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

    private:
        friend class StringArray;
        const_iterator(const StringArray* array, std::size_t index, std::size_t next)
            : array_(array), index_(index), next_(next) {}
        const StringArray* array_ = nullptr;
        std::size_t index_ = 0;
        std::size_t next_ = 0;  // the first present entry at or after index_
    };
    const_iterator begin() const { return {this, 0, 0}; }
    const_iterator end() const { return {this, size_, present_.size()}; }

    bool operator==(const StringArray&) const = default;

private:
    std::vector<Present> present_;
    std::size_t size_ = 0;
};

}  // namespace format
