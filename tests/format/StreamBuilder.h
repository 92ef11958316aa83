/*
 * Appends bytes to one buffer through calls that return the builder itself, so a chain reads in
 * stream order. Numbers and strings are built on Byte, and the record methods on those. Nothing
 * checks ids, counts or order; that is left to the caller.
 */
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Hand-made binary streams for reader tests, record by record.
class StreamBuilder {
public:
    StreamBuilder& Byte(std::uint8_t b) {
        bytes_.push_back(static_cast<char>(b));
        return *this;
    }
    StreamBuilder& Bytes(std::initializer_list<std::uint8_t> bs) {
        for (std::uint8_t b : bs) Byte(b);
        return *this;
    }
    StreamBuilder& Int32(std::int32_t v) {
        // Shifting an unsigned value works for negatives too: -1 becomes ff ff ff ff, and 300
        // becomes 2c 01 00 00.
        auto u = static_cast<std::uint32_t>(v);
        for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(u >> (8 * i)));
        return *this;
    }
    // A length-prefixed string: the length in groups of seven bits, then the bytes.
    StreamBuilder& String(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        // 300 gives 0xac, its low seven bits 44 plus the continuation bit, then 2. An empty string
        // writes a single zero byte.
        while (n >= 0x80) {
            Byte(static_cast<std::uint8_t>(n | 0x80));
            n >>= 7;
        }
        Byte(static_cast<std::uint8_t>(n));
        bytes_.append(s);
        return *this;
    }
    StreamBuilder& Header(std::int32_t rootId = 1, std::int32_t major = 1, std::int32_t minor = 0) {
        return Byte(0).Int32(rootId).Int32(-1).Int32(major).Int32(minor);
    }
    StreamBuilder& Array(std::int32_t id, std::int32_t length) {
        return Byte(17).Int32(id).Int32(length);
    }
    StreamBuilder& Text(std::int32_t id, std::string_view s) { return Byte(6).Int32(id).String(s); }
    StreamBuilder& Reference(std::int32_t id) { return Byte(9).Int32(id); }
    StreamBuilder& End() { return Byte(11); }

    // The list's class record up to (not including) the value of _items.
    StreamBuilder& ListClass(std::int32_t id = 1);

    // The reference lives no longer than the builder; the conversion below returns a copy that
    // outlasts a temporary.
    const std::string& str() const { return bytes_; }
    operator std::string() const { return bytes_; }

private:
    std::string bytes_;
};

inline StreamBuilder& StreamBuilder::ListClass(std::int32_t id) {
    Byte(4).Int32(id);
    String(
        "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, "
        "Culture=neutral, PublicKeyToken=b77a5c561934e089]]");
    // The caller must append the member values in this same order.
    Int32(3).String("_items").String("_size").String("_version");
    return Bytes({6, 0, 0, 8, 8});
}
