/*
 * Turns a string array or a string list into one binary stream at the end of a std::string. Each
 * append goes over the entries twice: sizing checks the texts and adds up the exact byte count,
 * then the string is resized once and a Cursor fills the new room without bounds checks. The size
 * sums and the Cursor methods must therefore agree byte for byte, and a change to one needs the
 * same change in the other. A list becomes a class record followed by the array it refers to.
 */
#include "format/NrbfWriter.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "format/NrbfFormat.h"
#include "format/StorageError.h"
#include "format/Utf8.h"

namespace format {

namespace {

// The stream is sized first and then filled through a cursor.
class Cursor {
public:
    explicit Cursor(char* p) : p_(p) {}
    char* Get() const { return p_; }

    void Byte(std::uint8_t value) { *p_++ = static_cast<char>(value); }

    // Least significant byte first whatever the host's byte order: 258 goes out as 02 01 00 00.
    void Int32(std::int32_t value) {
        auto u = static_cast<std::uint32_t>(value);
        p_[0] = static_cast<char>(u);
        p_[1] = static_cast<char>(u >> 8);
        p_[2] = static_cast<char>(u >> 16);
        p_[3] = static_cast<char>(u >> 24);
        p_ += 4;
    }

    // Length in bytes, in groups of seven bits, least significant first, then
    // the UTF-8 bytes themselves.
    void LengthPrefixedString(std::string_view text) {
        auto length = static_cast<std::uint32_t>(text.size());
        while (length >= 0x80) {
            // The cast keeps the low seven bits and the set high bit says that another byte
            // follows: 300 goes out as AC 02.
            Byte(static_cast<std::uint8_t>(length | 0x80));
            length >>= 7;
        }
        Byte(static_cast<std::uint8_t>(length));
        std::memcpy(p_, text.data(), text.size());
        p_ += text.size();
    }

    void Header() {
        Byte(nrbf::kSerializationHeader);
        Int32(nrbf::kRootId);
        Int32(nrbf::kHeaderId);
        Int32(nrbf::kMajorVersion);
        Int32(nrbf::kMinorVersion);
    }

    // Picks the shortest record for the run: 1 byte for a single null, 2 for up to 255, 5 from 256
    // on. The run must be above 0, since 0 would still write two bytes that NullRunSize does not
    // count.
    void NullRun(std::int64_t run) {
        if (run == 1) {
            Byte(nrbf::kObjectNull);
        } else if (run <= 255) {
            Byte(nrbf::kObjectNullMultiple256);
            Byte(static_cast<std::uint8_t>(run));
        } else {
            Byte(nrbf::kObjectNullMultiple);
            Int32(static_cast<std::int32_t>(run));
        }
    }

    // The entries of an array: the items, then `spare` absent entries. Each
    // present text gets the next object id; a run of absent entries is written
    // once the next present entry or the end is reached.
    void Entries(const StringArray& items, std::int64_t spare, std::int32_t firstId) {
        std::int32_t nextId = firstId;
        std::size_t end = 0;  // past the last entry written
        for (const StringArray::Present& item : items.PresentEntries()) {
            if (item.index > end) NullRun(static_cast<std::int64_t>(item.index - end));
            end = item.index + 1;
            Byte(nrbf::kBinaryObjectString);
            Int32(nextId++);
            LengthPrefixedString(*item.text);
        }
        // With texts at 0 and 3 of five items and a spare of 2, the loop writes text, a run of 2,
        // text; this last run is (5 - 4) + 2 = 3.
        const std::int64_t run = static_cast<std::int64_t>(items.size() - end) + spare;
        if (run > 0) NullRun(run);
    }

private:
    char* p_;
};

// Counts the bytes of the loop in LengthPrefixedString: 127 needs one, 128 two.
std::size_t PrefixSize(std::size_t length) {
    std::size_t size = 1;
    while (length >= 0x80) {
        length >>= 7;
        ++size;
    }
    return size;
}

std::size_t NullRunSize(std::int64_t run) {
    return run == 0 ? 0 : run == 1 ? 1 : run <= 255 ? 2 : 5;
}

// The length limit keeps the 32-bit cast in LengthPrefixedString from dropping bits.
void CheckText(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw StorageError("a text of " + std::to_string(text.size()) +
                           " bytes is too long for a building stream");
    if (!IsValidUtf8(text)) throw StorageError("a text to be written is not valid UTF-8");
}

// Checks every text and returns the exact size the entries take.
std::size_t EntriesSize(const StringArray& items, std::int64_t spare) {
    std::size_t size = 0;
    std::size_t end = 0;
    for (const StringArray::Present& item : items.PresentEntries()) {
        CheckText(*item.text);
        // The 5 is the record type byte and the four-byte object id.
        size += NullRunSize(static_cast<std::int64_t>(item.index - end)) + 5 +
                PrefixSize(item.text->size()) + item.text->size();
        end = item.index + 1;
    }
    return size + NullRunSize(static_cast<std::int64_t>(items.size() - end) + spare);
}

std::size_t StringSize(std::string_view text) {
    return PrefixSize(text.size()) + text.size();
}

void AppendArray(std::string& out, const StringArray& array) {
    if (array.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw StorageError("an array of " + std::to_string(array.size()) +
                           " entries is too long for a building stream");
    // The 9 is the array's type byte, id and length; the 1 is the closing kMessageEnd.
    const std::size_t size = nrbf::kHeaderSize + 9 + EntriesSize(array, 0) + 1;
    const std::size_t start = out.size();
    // Resizing may move the buffer, so the cursor takes its pointer only afterwards.
    out.resize(start + size);
    Cursor c(out.data() + start);
    c.Header();
    c.Byte(nrbf::kArraySingleString);
    c.Int32(nrbf::kRootId);
    c.Int32(static_cast<std::int32_t>(array.size()));
    c.Entries(array, 0, nrbf::kRootId + 1);
    c.Byte(nrbf::kMessageEnd);
}

void AppendList(std::string& out, const StringList& list) {
    constexpr std::int32_t kArrayId = nrbf::kRootId + 1;
    // Never negative, as StringList keeps its capacity at or above its count. Three items with
    // capacity 4 give a spare of 1, written as a trailing null.
    const std::int64_t spare = std::int64_t{list.Capacity()} - list.Count();
    // Type byte, id, class name, member count, then five type bytes for the three members.
    std::size_t classSize = 1 + 4 + StringSize(nrbf::kListClassName) + 4 + 5;
    for (std::string_view member : nrbf::kListMemberNames) classSize += StringSize(member);
    // After the class record come the array reference (5), count and version (8), the array's own
    // header (9) and the end byte.
    const std::size_t size =
        nrbf::kHeaderSize + classSize + 5 + 8 + 9 + EntriesSize(list.Items(), spare) + 1;
    const std::size_t start = out.size();
    out.resize(start + size);
    Cursor c(out.data() + start);
    c.Header();

    c.Byte(nrbf::kSystemClassWithMembersAndTypes);
    c.Int32(nrbf::kRootId);
    c.LengthPrefixedString(nrbf::kListClassName);
    c.Int32(3);
    for (std::string_view member : nrbf::kListMemberNames) c.LengthPrefixedString(member);
    // One type byte per member in member order, then the extra byte that only the two primitive
    // members have.
    c.Byte(nrbf::kBinaryTypeStringArray);
    c.Byte(nrbf::kBinaryTypePrimitive);
    c.Byte(nrbf::kBinaryTypePrimitive);
    c.Byte(nrbf::kPrimitiveInt32);
    c.Byte(nrbf::kPrimitiveInt32);

    // _items refers to the array, which follows the class record.
    c.Byte(nrbf::kMemberReference);
    c.Int32(kArrayId);
    c.Int32(list.Count());
    c.Int32(list.Version());

    c.Byte(nrbf::kArraySingleString);
    c.Int32(kArrayId);
    // The array is as long as the capacity, not the count, so the spare entries must follow the
    // items.
    c.Int32(list.Capacity());
    c.Entries(list.Items(), spare, kArrayId + 1);
    c.Byte(nrbf::kMessageEnd);
}

}  // namespace

std::string NrbfWriter::Write(const StringArray& array) {
    std::string out;
    AppendArray(out, array);
    return out;
}

std::string NrbfWriter::Write(const StringList& list) {
    std::string out;
    AppendList(out, list);
    return out;
}

// Sizing checks every text first, so a failure leaves out as it was.
void NrbfWriter::AppendTo(std::string& out, const StringArray& array) {
    AppendArray(out, array);
}

void NrbfWriter::AppendTo(std::string& out, const StringList& list) {
    AppendList(out, list);
}

}  // namespace format
