#pragma once

#include <cstdint>
#include <string_view>

namespace format::nrbf {

// Record type bytes of the binary stream. Only these kinds occur in building
// files and name lists; the reader refuses every other kind.
enum RecordType : std::uint8_t {
    kSerializationHeader = 0,
    kSystemClassWithMembersAndTypes = 4,
    kBinaryObjectString = 6,
    kMemberReference = 9,
    kMessageEnd = 11,
    kObjectNull = 10,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySingleString = 17,
};

constexpr std::int32_t kRootId = 1;
constexpr std::int32_t kHeaderId = -1;
constexpr std::int32_t kMajorVersion = 1;
constexpr std::int32_t kMinorVersion = 0;
constexpr std::size_t kHeaderSize = 17;

// The growable string list, as the other copies of the game name it.
constexpr std::string_view kListClassName =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, "
    "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
constexpr std::string_view kListMemberNames[3] = {"_items", "_size", "_version"};
constexpr std::uint8_t kBinaryTypeStringArray = 6;
constexpr std::uint8_t kBinaryTypePrimitive = 0;
constexpr std::uint8_t kPrimitiveInt32 = 8;

}  // namespace format::nrbf
