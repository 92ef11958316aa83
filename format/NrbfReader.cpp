/*
 * Turns one stream into a StringArray or a StringList. Each public call makes a fresh
 * StreamParser, whose Parse reads the header, the root record with its contents, and the message
 * end, in that order. Both kinds of root share ReadEntries, which collects texts in held_ and puts
 * off runs of absent entries in pendingAbsent_ until a text or the end of the array needs them
 * placed. Object ids go into ids_ with the position of their string in held_, so that a later
 * reference can copy the text. This state is not reset, so a parser serves for one stream only.
 */
#include "format/NrbfReader.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "format/NrbfFormat.h"

namespace format {

namespace {

// The kind of root a caller insists on; Parse takes an empty optional as either.
enum class Kind { BuildingFile, NameList };

// A text from the stream, shortened and with control characters escaped, for
// error messages.
std::string Quote(std::string_view text) {
    std::string out = "\"";
    std::size_t shown = 0;
    for (unsigned char c : text) {
        // Counts bytes of the input, not of the output: 60 are shown, and the 61st is replaced by
        // the dots. An escaped byte counts once though it prints as four characters, as a line
        // feed does with \x0a.
        if (++shown > 60) {
            out += "...";
            break;
        }
        if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
            static const char* hex = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string Str(std::int64_t n) {
    return std::to_string(n);
}

// Object ids met so far. Honest streams hand them out in rising order, so a
// sorted vector serves; anything else falls back to a hash map.
class ObjectIds {
public:
    // Marks ids of objects that exist but hold no text, such as the root. Positions in held_ start
    // at 0, so -1 cannot be mistaken for one.
    static constexpr std::int32_t kNotAString = -1;

    // Only the sorted vector gains from this; after the switch to the map it does nothing.
    void Reserve(std::size_t n) {
        if (!hashed_) sorted_.reserve(n);
    }

    // Returns false when the id is already known. Ids 1, 2, 5 stay in the vector; a following 3
    // moves them all to the map, which is used from then on. A repeated last id is not greater
    // than the last either, so it takes the same way and is turned down by emplace.
    bool Insert(std::int32_t id, std::int32_t entry) {
        if (!hashed_) {
            if (sorted_.empty() || id > sorted_.back().first) {
                sorted_.emplace_back(id, entry);
                return true;
            }
            for (const auto& [key, value] : sorted_) map_.emplace(key, value);
            sorted_.clear();
            hashed_ = true;
        }
        return map_.emplace(id, entry).second;
    }

    // An empty result means the id was never defined, which callers tell apart from kNotAString.
    std::optional<std::int32_t> Find(std::int32_t id) const {
        if (hashed_) {
            auto it = map_.find(id);
            if (it == map_.end()) return std::nullopt;
            return it->second;
        }
        std::size_t lo = 0, hi = sorted_.size();
        // Narrows to the first id not below the one sought. With ids 1, 2, 5 and 3 sought, lo ends
        // at the 5, which does not match, so nothing is found.
        while (lo < hi) {
            std::size_t mid = (lo + hi) / 2;
            if (sorted_[mid].first < id)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo < sorted_.size() && sorted_[lo].first == id) return sorted_[lo].second;
        return std::nullopt;
    }

private:
    std::vector<std::pair<std::int32_t, std::int32_t>> sorted_;
    std::unordered_map<std::int32_t, std::int32_t> map_;
    bool hashed_ = false;
};

class StreamParser {
public:
    StreamParser(NrbfInput& input, std::size_t maxTexts) : in_(input), maxTexts_(maxTexts) {}

    NrbfValue Parse(std::optional<Kind> expected) {
        ReadHeader();
        const std::size_t rootOffset = in_.Offset();
        const std::uint8_t type = in_.ReadByte("the root record");
        NrbfValue value;
        if (type == nrbf::kArraySingleString) {
            // An empty optional equals neither kind, so both tests pass when the caller takes
            // either root. A mismatch fails here, before the contents are read.
            if (expected == Kind::NameList)
                NrbfInput::Fail(rootOffset, "expected a name list, found a building file");
            value = ReadBuildingFile();
        } else if (type == nrbf::kSystemClassWithMembersAndTypes) {
            if (expected == Kind::BuildingFile)
                NrbfInput::Fail(rootOffset, "expected a building file, found a name list");
            value = ReadNameList();
        } else {
            NrbfInput::Fail(rootOffset, "unexpected record type " + Str(type) +
                                            " for the root: expected a string array (17) or a "
                                            "class record (4)");
        }
        // Nothing past this byte is read, so what follows the message in the input goes unnoticed.
        ReadMessageEnd();
        return value;
    }

private:
    void ReadHeader() {
        const std::uint8_t type = in_.ReadByte("the serialization header");
        if (type != nrbf::kSerializationHeader)
            NrbfInput::Fail(0,
                            "expected the serialization header (record type 0), found "
                            "record type " +
                                Str(type));
        // Kept until ReadRootId can compare it with the id that the root object itself carries.
        rootId_ = in_.ReadInt32("the root id");
        // Read only to move past its four bytes; its value is not compared with anything.
        in_.ReadInt32("the header id");
        std::size_t at = in_.Offset();
        std::int32_t major = in_.ReadInt32("the major version");
        if (major != nrbf::kMajorVersion)
            NrbfInput::Fail(at, "unsupported major version " + Str(major) + " (expected 1)");
        at = in_.Offset();
        std::int32_t minor = in_.ReadInt32("the minor version");
        if (minor != nrbf::kMinorVersion)
            NrbfInput::Fail(at, "unsupported minor version " + Str(minor) + " (expected 0)");
    }

    void ReadMessageEnd() {
        const std::size_t at = in_.Offset();
        const std::uint8_t type = in_.ReadByte("the message end");
        if (type != nrbf::kMessageEnd)
            NrbfInput::Fail(
                at, "expected the message end (record type 11), found record type " + Str(type));
    }

    // Registers an object id, with the position of its string in held_ or kNotAString. Negative
    // ids are accepted; 0 and repeats fail, so a reference can mean one object only. The offset
    // passed in is that of the id, not of its record.
    void Define(std::size_t at, std::int32_t id, std::int32_t entry) {
        if (id == 0) NrbfInput::Fail(at, "object id 0 is not allowed");
        if (!ids_.Insert(id, entry))
            NrbfInput::Fail(at, "object id " + Str(id) + " is defined twice");
    }

    // The root's object id, checked against the header's root id.
    std::int32_t ReadRootId(const char* what) {
        const std::size_t at = in_.Offset();
        const std::int32_t id = in_.ReadInt32(what);
        if (id != rootId_)
            NrbfInput::Fail(at, "the header's root id " + Str(rootId_) +
                                    " does not name the root object " + Str(id));
        // Registered so that an entry referring to the root fails as not a string, and a string
        // reusing its id fails as a duplicate.
        Define(at, id, ObjectIds::kNotAString);
        return id;
    }

    std::int32_t ReadLength() {
        const std::size_t at = in_.Offset();
        const std::int32_t length = in_.ReadInt32("the array length");
        if (length < 0) NrbfInput::Fail(at, "the array length is negative (" + Str(length) + ")");
        return length;
    }

    StringArray ReadBuildingFile() {
        // The id is not needed here, as the call has already checked and registered it.
        ReadRootId("the array's object id");
        const std::int32_t length = ReadLength();
        ReadEntries(length);
        // Places a null run that ends the array, since ReadEntries places runs only when a text
        // follows.
        HoldAbsent();
        // A member is not moved by a plain return, so without std::move the whole array would be
        // copied.
        return std::move(held_);
    }

    // Reads the class record in its fixed order: id, class name, member count, names, binary
    // types, primitive types, then the values. Each part is compared with the one layout accepted,
    // because the reads that follow depend on it.
    StringList ReadNameList() {
        const std::int32_t listId = ReadRootId("the list's object id");

        std::size_t at = in_.Offset();
        std::string name = in_.ReadString("the class name");
        if (name != nrbf::kListClassName)
            NrbfInput::Fail(at, "unexpected class name " + Quote(name));
        at = in_.Offset();
        const std::int32_t members = in_.ReadInt32("the member count");
        if (members != 3)
            NrbfInput::Fail(at, "the list class has " + Str(members) + " members, expected 3");
        for (std::string_view expected : nrbf::kListMemberNames) {
            at = in_.Offset();
            std::string member = in_.ReadString("a member name");
            if (member != expected)
                NrbfInput::Fail(
                    at, "unexpected member " + Quote(member) + ", expected " + Quote(expected));
        }
        const std::uint8_t types[3] = {nrbf::kBinaryTypeStringArray, nrbf::kBinaryTypePrimitive,
                                       nrbf::kBinaryTypePrimitive};
        for (int i = 0; i < 3; ++i) {
            at = in_.Offset();
            std::uint8_t type = in_.ReadByte("a member's binary type");
            if (type != types[i])
                NrbfInput::Fail(at, "member " + std::string(nrbf::kListMemberNames[i]) +
                                        " has binary type " + Str(type) + ", expected " +
                                        Str(types[i]));
        }
        // Starts at 1 because the string array type of _items carries no further type byte; only
        // _size and _version do.
        for (int i = 1; i < 3; ++i) {
            at = in_.Offset();
            std::uint8_t primitive = in_.ReadByte("a member's primitive type");
            if (primitive != nrbf::kPrimitiveInt32)
                NrbfInput::Fail(at, "member " + std::string(nrbf::kListMemberNames[i]) +
                                        " has primitive type " + Str(primitive) +
                                        ", expected 8 (Int32)");
        }

        at = in_.Offset();
        const std::uint8_t itemsType = in_.ReadByte("the value of _items");
        std::int32_t length = 0, size = 0, version = 0;
        std::size_t sizeAt = 0;
        // In this form _items is just an id, and the array follows after _size and _version. The
        // size can therefore be held against the length before the entries are read.
        if (itemsType == nrbf::kMemberReference) {
            at = in_.Offset();
            const std::int32_t ref = in_.ReadInt32("the reference of _items");
            // Id 0 is never defined, and the list itself is no array. Other wrong ids show up
            // below, when the array's own id is compared.
            if (ref == 0 || ref == listId)
                NrbfInput::Fail(
                    at, "_items refers to object " + Str(ref) + ", which is not a string array");
            sizeAt = in_.Offset();
            size = in_.ReadInt32("the value of _size");
            version = in_.ReadInt32("the value of _version");
            at = in_.Offset();
            const std::uint8_t arrayType = in_.ReadByte("the items array");
            if (arrayType != nrbf::kArraySingleString)
                NrbfInput::Fail(at,
                                "expected the items array (record type 17), found record "
                                "type " +
                                    Str(arrayType));
            at = in_.Offset();
            const std::int32_t arrayId = in_.ReadInt32("the items array's object id");
            if (arrayId != ref)
                NrbfInput::Fail(at, "the items array has object id " + Str(arrayId) +
                                        ", but _items refers to " + Str(ref));
            Define(at, arrayId, ObjectIds::kNotAString);
            length = ReadLength();
            CheckSize(sizeAt, size, length);
            // All ids and lengths are settled by now; the entries are the last thing before the
            // message end.
            ReadEntries(length);
        } else if (itemsType == nrbf::kArraySingleString) {
            // In this form the array stands in the place of _items, so _size and _version come
            // after its entries and CheckSize has to wait until then.
            at = in_.Offset();
            Define(at, in_.ReadInt32("the items array's object id"), ObjectIds::kNotAString);
            length = ReadLength();
            ReadEntries(length);
            sizeAt = in_.Offset();
            size = in_.ReadInt32("the value of _size");
            version = in_.ReadInt32("the value of _version");
            CheckSize(sizeAt, size, length);
        } else {
            NrbfInput::Fail(at, "unexpected record type " + Str(itemsType) +
                                    " for the value of _items: expected a member reference (9) "
                                    "or a string array (17)");
        }

        // The names are the first _size entries; the spare tail is only counted.
        if (static_cast<std::size_t>(size) < held_.size()) {
            // Texts past _size are dropped. With entries a, b, c and _size 2, a and b remain.
            held_.resize(static_cast<std::size_t>(size));
        } else {
            // The pending run may reach into the spare tail, so it is replaced by what is missing
            // up to _size. For an array of 4 holding a and three nulls, with _size 2, held_ has 1
            // entry, the run of 3 becomes 2 - 1 = 1, and the result has 2.
            pendingAbsent_ = size - static_cast<std::int64_t>(held_.size());
            HoldAbsent();
        }
        return StringList(std::move(held_), length, version);
    }

    // Ensures 0 <= size <= length. ReadNameList relies on it when it casts the size to an unsigned
    // type.
    static void CheckSize(std::size_t at, std::int32_t size, std::int32_t length) {
        if (size < 0) NrbfInput::Fail(at, "_size is negative (" + Str(size) + ")");
        if (size > length)
            NrbfInput::Fail(at, "_size " + Str(size) + " is larger than the items array's length " +
                                    Str(length));
    }

    // Absent entries are counted, never held one by one, so a run of any
    // length costs nothing.
    void HoldAbsent() {
        // Also called with nothing pending, before each text, in which case it adds 0 entries.
        held_.AppendAbsent(static_cast<std::size_t>(pendingAbsent_));
        pendingAbsent_ = 0;
    }

    // Reads entries until the claimed length is filled. Throughout, held_.size() + pendingAbsent_
    // equals filled, so placing the pending run makes the next text land at its true index. A run
    // at the end is left pending for the caller to place or trim.
    void ReadEntries(std::int32_t length) {
        // A string entry takes at least 6 bytes: type, four for the id, one for the length. A
        // claimed length of 2147483647 with 600 bytes at hand thus reserves for 100. This is only
        // a first guess; more entries still fit.
        const std::size_t expected = std::min<std::size_t>(
            {static_cast<std::size_t>(length), in_.BytesAtHand() / 6, maxTexts_});
        held_.reserve(expected);
        // The 2 extra places are for ids that are not strings: the root and a list's items array.
        ids_.Reserve(expected + 2);
        std::int64_t filled = 0;
        while (filled < length) {
            const std::size_t at = in_.Offset();
            const std::uint8_t type = in_.ReadByte("an array entry");
            // Tested before the text is read or copied. Null records pass, as they add no text.
            if ((type == nrbf::kBinaryObjectString || type == nrbf::kMemberReference) &&
                held_.PresentEntries().size() >= maxTexts_)
                NrbfInput::Fail(at, "the array holds more than " + Str(maxTexts_) + " texts");
            std::int64_t run = 0;
            switch (type) {
                case nrbf::kBinaryObjectString: {
                    const std::int32_t id = in_.ReadInt32("a string's object id");
                    std::string text = in_.ReadString("a string");
                    // Must come before the position is taken. After a and a run of two nulls,
                    // held_ grows from 1 to 3, so the next string is registered at index 3;
                    // without this it would get 1.
                    HoldAbsent();
                    // The id begins one byte after the record type. The cast loses nothing,
                    // because the position is below the array length, itself a 32-bit value.
                    Define(at + 1, id, static_cast<std::int32_t>(held_.size()));
                    held_.AppendText(std::move(text));
                    ++filled;
                    // Skips the run handling below the switch, which is for null records only.
                    continue;
                }
                case nrbf::kMemberReference: {
                    const std::int32_t ref = in_.ReadInt32("a member reference");
                    // Ids are registered as their strings are read, so a reference to a later
                    // string is not found and fails.
                    std::optional<std::int32_t> entry = ids_.Find(ref);
                    if (!entry)
                        NrbfInput::Fail(at, "member reference to object " + Str(ref) +
                                                ", which is not an earlier string");
                    if (*entry == ObjectIds::kNotAString)
                        NrbfInput::Fail(at, "member reference to object " + Str(ref) +
                                                ", which is not a string");
                    // Added up over the whole stream and tested before the copy is made. A
                    // reference takes 5 bytes but can stand for a long text: with a string of 1
                    // MiB, 16 references reach the limit exactly and the 17th fails.
                    copiedBytes_ += held_[static_cast<std::size_t>(*entry)]->size();
                    if (copiedBytes_ > NrbfReader::kMaxCopiedTextBytes)
                        NrbfInput::Fail(at, "member references copy more than " +
                                                Str(NrbfReader::kMaxCopiedTextBytes) +
                                                " bytes of text");
                    // Copied into its own string first, so the appends below do not depend on an
                    // element of the array they are changing.
                    std::string text = *held_[static_cast<std::size_t>(*entry)];
                    HoldAbsent();
                    held_.AppendText(std::move(text));
                    ++filled;
                    continue;
                }
                case nrbf::kObjectNull:
                    run = 1;
                    break;
                case nrbf::kObjectNullMultiple256:
                    run = in_.ReadByte("the count of a null run");
                    break;
                case nrbf::kObjectNullMultiple:
                    // Signed in the stream, so it can come out negative; the test after the switch
                    // catches that.
                    run = in_.ReadInt32("the count of a null run");
                    break;
                default:
                    NrbfInput::Fail(
                        at, "unexpected record type " + Str(type) + " among the array entries");
            }
            // A run of 0 would add nothing and a negative one would take filled backwards, so both
            // fail.
            if (run < 1) NrbfInput::Fail(at, "a null run of " + Str(run) + " entries");
            // Compared by subtraction in 64 bits, which cannot overflow. With length 10 and 7
            // filled, a run of 3 fits and 4 fails.
            if (run > length - filled)
                NrbfInput::Fail(at, "a null run of " + Str(run) + " entries overflows the array (" +
                                        Str(length - filled) + " entries left)");
            // Neighbouring null records add up here and are placed as one run.
            pendingAbsent_ += run;
            filled += run;
        }
    }

    NrbfInput& in_;
    std::size_t maxTexts_;
    std::int32_t rootId_ = 0;
    // Maps each id to an index in held_ or to kNotAString. An index stays right because
    // ReadEntries only appends.
    ObjectIds ids_;
    StringArray held_;
    // Absent entries read but not yet in held_.
    std::int64_t pendingAbsent_ = 0;
    // Bytes copied through references only; strings read directly are not counted.
    std::size_t copiedBytes_ = 0;
};

}  // namespace

// No kind is asked for, so the result holds whichever root was found.
NrbfValue NrbfReader::Read(NrbfInput& input, std::size_t maxTexts) {
    return StreamParser(input, maxTexts).Parse(std::nullopt);
}

StringArray NrbfReader::ReadStringArray(NrbfInput& input, std::size_t maxTexts) {
    // Parse has already thrown if the root is of the other kind, so std::get finds the type it
    // asks for. The same holds for ReadStringList.
    return std::get<StringArray>(StreamParser(input, maxTexts).Parse(Kind::BuildingFile));
}

StringList NrbfReader::ReadStringList(NrbfInput& input, std::size_t maxTexts) {
    return std::get<StringList>(StreamParser(input, maxTexts).Parse(Kind::NameList));
}

NrbfValue NrbfReader::Read(std::string_view bytes, std::size_t maxTexts) {
    // The input lives only for this call, which suffices because ReadString returns its texts as
    // strings of their own.
    NrbfInput input(bytes);
    return Read(input, maxTexts);
}

StringArray NrbfReader::ReadStringArray(std::string_view bytes, std::size_t maxTexts) {
    NrbfInput input(bytes);
    return ReadStringArray(input, maxTexts);
}

StringList NrbfReader::ReadStringList(std::string_view bytes, std::size_t maxTexts) {
    NrbfInput input(bytes);
    return ReadStringList(input, maxTexts);
}

}  // namespace format
