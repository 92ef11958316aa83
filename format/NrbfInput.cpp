/*
 * Hands out bytes, little-endian integers and length-prefixed strings from a window between begin_
 * and end_, with pos_ as the cursor. For memory the window is the whole input; for a file it is
 * one chunk, which Refill replaces once it is used up. Values that cross a chunk's end take slower
 * paths that gather them piece by piece.
 */
#include "format/NrbfInput.h"

#include <algorithm>
#include <cerrno>

#include "format/NrbfError.h"
#include "format/Utf8.h"

namespace format {

// The bytes are not copied, so they must outlive this object.
NrbfInput::NrbfInput(std::string_view bytes)
    : begin_(reinterpret_cast<const unsigned char*>(bytes.data())),
      pos_(begin_),
      end_(begin_ + bytes.size()) {}

// The window starts empty, so the first read calls Refill. A chunk of 0 becomes 1, because reading
// 0 bytes would look like the end of the file.
NrbfInput::NrbfInput(std::FILE* file, std::size_t chunk)
    : file_(file), chunk_(chunk == 0 ? 1 : chunk) {}

void NrbfInput::Fail(std::size_t offset, const std::string& problem) {
    throw NrbfError(offset, problem);
}

void NrbfInput::FailEnd(const char* what, std::size_t needed) const {
    Fail(Offset(), std::string("the stream ends early: ") + what + " needs " +
                       std::to_string(needed) + (needed == 1 ? " byte" : " bytes"));
}

bool NrbfInput::Refill() {
    if (file_ == nullptr || pos_ != end_) return pos_ != end_;
    // Taken before the pointers are reset, since Offset() is worked out from the old window.
    base_ = Offset();
    buffer_.resize(chunk_);
    std::size_t got = std::fread(buffer_.data(), 1, chunk_, file_);
    // A chunk cut short by an error is still handed on; the throw comes only when nothing arrived.
    if (got == 0 && std::ferror(file_))
        throw StorageError(std::string("cannot read the file: ") + std::strerror(errno));
    begin_ = pos_ = buffer_.data();
    end_ = begin_ + got;
    return got > 0;
}

std::uint32_t NrbfInput::ReadInt32Slow(const char* what) {
    const std::size_t start = Offset();
    std::uint32_t u = 0;
    // Refilling between bytes lets the integer cross chunks of any size. A shortfall is reported
    // at the integer's first byte.
    for (int i = 0; i < 4; ++i) {
        if (pos_ == end_ && !Refill())
            Fail(start, std::string("the stream ends early: ") + what + " needs 4 bytes");
        u |= std::uint32_t{*pos_++} << (8 * i);
    }
    return u;
}

std::string NrbfInput::ReadString(const char* what) {
    const std::size_t start = Offset();
    std::uint32_t length = 0;
    // Seven bits a byte, lowest group first, the high bit meaning that more follow: 0x96 0x01
    // gives 22 + (1 << 7) = 150.
    for (int shift = 0;; shift += 7) {
        std::uint8_t b = ReadByte(what);
        if (shift == 28 && (b & 0x80) != 0)
            Fail(start, std::string("the length of ") + what + " takes more than 5 bytes");
        // The fifth byte supplies bits 28 and up, so only its low three bits fit in a positive
        // 32-bit length.
        if (shift == 28 && b > 0x07)
            Fail(start, std::string("the length of ") + what + " is larger than 2147483647");
        length |= std::uint32_t{b & 0x7Fu} << shift;
        if ((b & 0x80) == 0) break;
    }

    const std::size_t textStart = Offset();
    if (static_cast<std::size_t>(end_ - pos_) >= length) {
        // Checked where the bytes already are, before copying them.
        std::string_view bytes(reinterpret_cast<const char*>(pos_), length);
        if (!IsValidUtf8(bytes)) Fail(textStart, std::string(what) + " is not valid UTF-8");
        pos_ += length;
        return std::string(bytes);
    }
    std::string text;
    if (file_ == nullptr) {
        Fail(textStart, std::string("the stream ends early: ") + what + " claims " +
                            std::to_string(length) + " bytes, " + std::to_string(end_ - pos_) +
                            " left");
    } else {
        // Grow with the bytes that really arrive, never from the claim alone.
        while (text.size() < length) {
            if (pos_ == end_ && !Refill())
                Fail(textStart, std::string("the stream ends early: ") + what + " claims " +
                                    std::to_string(length) + " bytes, " +
                                    std::to_string(text.size()) + " left");
            std::size_t take = std::min<std::size_t>(length - text.size(), end_ - pos_);
            text.append(reinterpret_cast<const char*>(pos_), take);
            pos_ += take;
        }
    }
    // Checked only once the text is complete, because a character may be split between two chunks.
    if (!IsValidUtf8(text)) Fail(textStart, std::string(what) + " is not valid UTF-8");
    return text;
}

}  // namespace format
