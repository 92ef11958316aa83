#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace format {

// The bytes of one stream, read front to back with the offset kept for error
// messages. Reads from memory, or from an open file a chunk at a time, so that
// a claimed length never allocates more than the bytes that actually arrived.
// Every shortfall throws NrbfError.
class NrbfInput {
public:
    static constexpr std::size_t kDefaultChunk = 64 * 1024;

    explicit NrbfInput(std::string_view bytes);
    // The file stays owned by the caller; a read error throws StorageError.
    explicit NrbfInput(std::FILE* file, std::size_t chunk = kDefaultChunk);

    NrbfInput(const NrbfInput&) = delete;
    NrbfInput& operator=(const NrbfInput&) = delete;

    std::size_t Offset() const { return base_ + static_cast<std::size_t>(pos_ - begin_); }
    // Bytes already at hand past the offset: all the rest for memory, the rest
    // of the current chunk for a file.
    std::size_t BytesAtHand() const { return static_cast<std::size_t>(end_ - pos_); }

    std::uint8_t ReadByte(const char* what) {
        if (pos_ == end_ && !Refill()) FailEnd(what, 1);
        return *pos_++;
    }

    std::int32_t ReadInt32(const char* what) {
        std::uint32_t u;
        if (end_ - pos_ >= 4) {
            u = std::uint32_t{pos_[0]} | std::uint32_t{pos_[1]} << 8 |
                std::uint32_t{pos_[2]} << 16 | std::uint32_t{pos_[3]} << 24;
            pos_ += 4;
        } else {
            u = ReadInt32Slow(what);
        }
        return static_cast<std::int32_t>(u);
    }

    // A LengthPrefixedString: its length in bytes in groups of seven bits,
    // then that many bytes of well-formed UTF-8.
    std::string ReadString(const char* what);

    [[noreturn]] static void Fail(std::size_t offset, const std::string& problem);

private:
    bool Refill();
    std::uint32_t ReadInt32Slow(const char* what);
    [[noreturn]] void FailEnd(const char* what, std::size_t needed) const;

    const unsigned char* begin_ = nullptr;
    const unsigned char* pos_ = nullptr;
    const unsigned char* end_ = nullptr;
    std::size_t base_ = 0;  // stream offset of begin_
    std::FILE* file_ = nullptr;
    std::size_t chunk_ = 0;
    std::vector<unsigned char> buffer_;
};

}  // namespace format
