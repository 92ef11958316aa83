/*
 * Pins the exact bytes NrbfWriter produces for string arrays and string lists. Short cases spell
 * out the expected bytes by hand, while longer ones assemble them with StreamBuilder, so the
 * writer is compared with a second encoder. Whole streams are compared as hex text, which keeps a
 * failure readable although the data holds zero bytes. An array stream is header, array and
 * entries; a list stream puts a class record with id 1 first, and that refers to the array with id
 * 2 behind it.
 */
#include <gtest/gtest.h>

#include "StreamBuilder.h"
#include "format/NrbfWriter.h"
#include "format/StorageError.h"

using format::NrbfWriter;
using format::StringArray;
using format::StringList;

namespace {

const char kTowerRecord[] = "Tower|element0|1|0.5|-2|1|1|1|1 (Instance)|Player1";

std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Reading as unsigned char keeps bytes from 0x80 up positive; a signed char would index digits
    // with a negative number.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

// Needs n no larger than the stream: a larger n wraps the unsigned subtraction and substr throws
// std::out_of_range.
std::string Tail(const std::string& bytes, std::size_t n) {
    return bytes.substr(bytes.size() - n);
}

TEST(NrbfWriter, EmptyBuildingIs27Bytes) {
    // The explicit length is needed because the literal holds zero bytes and would otherwise end
    // at the first. 17 header + 9 array + 1 end = 27.
    const std::string expected(
        "\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00"
        "\x11\x01\x00\x00\x00\x00\x00\x00\x00"
        "\x0b",
        27);
    EXPECT_EQ(Hex(NrbfWriter::Write(StringArray{})), Hex(expected));
}

TEST(NrbfWriter, TowerBuildingIs83BytesAsLaidOut) {
    // Checked first because the length 50 is written by hand as 0x32 below; the total is 32 + 50 +
    // 1 = 83.
    ASSERT_EQ(std::string(kTowerRecord).size(), 50u);
    std::string expected(
        "\x00\x01\x00\x00\x00\xff\xff\xff\xff\x01\x00\x00\x00\x00\x00\x00\x00"
        "\x11\x01\x00\x00\x00\x01\x00\x00\x00"
        "\x06\x02\x00\x00\x00\x32",
        32);
    expected += kTowerRecord;
    expected += '\x0b';
    const std::string bytes = NrbfWriter::Write(StringArray{kTowerRecord});
    EXPECT_EQ(bytes.size(), 83u);
    EXPECT_EQ(Hex(bytes), Hex(expected));
}

TEST(NrbfWriter, EntriesGetRisingObjectIds) {
    StreamBuilder expected;
    expected.Header().Array(1, 3).Text(2, "a").Text(3, "b").Text(4, "c").End();
    EXPECT_EQ(Hex(NrbfWriter::Write(StringArray{"a", "b", "c"})), Hex(expected.str()));
}

TEST(NrbfWriter, EmptyListIs204Bytes) {
    StreamBuilder expected;
    // 17 header + 164 class record + 5 reference + 8 for two integers + 9 array + 1 end = 204.
    expected.Header().ListClass().Reference(2).Int32(0).Int32(0).Array(2, 0).End();
    const std::string bytes = NrbfWriter::Write(StringList{});
    EXPECT_EQ(bytes.size(), 204u);
    EXPECT_EQ(Hex(bytes), Hex(expected.str()));
    EXPECT_EQ(static_cast<unsigned char>(bytes[18 + 4]), 127u);  // the class name's length byte
}

TEST(NrbfWriter, ListWithTowerIs217BytesEndingInANullRunOfThree) {
    StringList list;
    list.Add("Tower");
    ASSERT_EQ(list.Capacity(), 4);
    ASSERT_EQ(list.Version(), 1);

    StreamBuilder expected;
    // The name's record adds 11 bytes and the null run 2 to the 204 of an empty list.
    expected.Header().ListClass().Reference(2).Int32(1).Int32(1).Array(2, 4).Text(3, "Tower");
    expected.Bytes({13, 3}).End();
    const std::string bytes = NrbfWriter::Write(list);
    EXPECT_EQ(bytes.size(), 217u);
    EXPECT_EQ(Hex(bytes), Hex(expected.str()));
    EXPECT_EQ(Hex(Tail(bytes, 3)), "0d 03 0b ");
}

TEST(NrbfWriter, FullListGrowsFromFourToEight) {
    StringList list;
    for (const char* name : {"A", "B", "C", "D"}) list.Add(name);
    const std::string full = NrbfWriter::Write(list);
    EXPECT_EQ(Hex(Tail(full, 8)), "06 06 00 00 00 01 44 0b ");  // "D", no null run, end

    // The fifth name does not fit a capacity of 4, so it grows to 8 and leaves three spare
    // entries, written as a null run.
    list.Add("E");
    EXPECT_EQ(list.Capacity(), 8);
    EXPECT_EQ(list.Version(), 5);
    const std::string grown = NrbfWriter::Write(list);
    StreamBuilder expected;
    expected.Header().ListClass().Reference(2).Int32(5).Int32(5).Array(2, 8);
    int id = 3;
    for (const char* name : {"A", "B", "C", "D", "E"}) expected.Text(id++, name);
    expected.Bytes({13, 3}).End();
    EXPECT_EQ(Hex(grown), Hex(expected.str()));
}

TEST(NrbfWriter, WritesEachKindOfNullRun) {
    struct Case {
        std::size_t run;
        std::string record;
    };
    // One absent entry takes a single byte, 2 to 255 a one-byte count, and from 256 the count
    // takes four bytes, low byte first: 70000 is 0x11170, hence 70 11 01 00.
    const Case cases[] = {
        {1, std::string("\x0a", 1)},
        {2, std::string("\x0d\x02", 2)},
        {255, std::string("\x0d\xff", 2)},
        {256, std::string("\x0e\x00\x01\x00\x00", 5)},
        {70000, std::string("\x0e\x70\x11\x01\x00", 5)},
    };
    for (const Case& c : cases) {
        // Text on both sides shows that absent entries count towards the array length but take no
        // object id: y still gets 3.
        StringArray array{"x"};
        array.AppendAbsent(c.run);
        array.push_back("y");
        StreamBuilder expected;
        expected.Header().Array(1, static_cast<std::int32_t>(c.run + 2)).Text(2, "x");
        std::string bytes = expected.str() + c.record;
        bytes += StreamBuilder().Text(3, "y").End().str();
        EXPECT_EQ(Hex(NrbfWriter::Write(array)), Hex(bytes)) << "run " << c.run;
    }
}

TEST(NrbfWriter, ListCapacityTailWithMoreThan255SpareEntries) {
    // One name in a capacity of 300 leaves 299 = 0x12b, stored as 2b 01 00 00.
    StringList list({"a"}, 300, 7);
    const std::string bytes = NrbfWriter::Write(list);
    EXPECT_EQ(Hex(Tail(bytes, 6)), "0e 2b 01 00 00 0b ");  // 299 absent entries
}

TEST(NrbfWriter, LengthPrefixCountsUtf8Bytes) {
    struct Case {
        std::string text;
        std::string prefix;
    };
    // 127 still fits one prefix byte, 128 needs two and 16384 = 128 * 128 needs three. 300 is 2 *
    // 128 + 44, so its bytes are 44 + 128 = 0xac and 2. The Kule literal is split because the "a"
    // after \x87 would be read as another hex digit.
    const Case cases[] = {
        {std::string(127, 'a'), "\x7f"},
        {std::string(128, 'a'), "\x80\x01"},
        {std::string(300, 'a'), "\xac\x02"},
        {std::string(16384, 'a'), std::string("\x80\x80\x01", 3)},
        {"Kule \xc3\x87"
         "at\xc4\xb1",
         "\x0b"},                             // 9 characters, 11 bytes
        {"\xe5\xa1\x94", "\x03"},             // one character, three bytes
        {"\xf0\x9f\x8f\xb0 Castle", "\x0b"},  // a four-byte character
    };
    for (const Case& c : cases) {
        const std::string bytes = NrbfWriter::Write(StringArray{c.text});
        // header 17, array record 9, string record type and id 5, then the prefix
        EXPECT_EQ(Hex(bytes.substr(31, c.prefix.size())), Hex(c.prefix)) << c.text.size();
        EXPECT_EQ(bytes.substr(31 + c.prefix.size(), c.text.size()), c.text);
        // 32 is the 31 bytes before the prefix plus the end byte.
        EXPECT_EQ(bytes.size(), 32 + c.prefix.size() + c.text.size());
    }
}

TEST(NrbfWriter, RefusesTextThatIsNotUtf8AndLeavesNoHalfStream) {
    // Starting with text in out tells a call that leaves it alone from one that clears it or
    // appends part of a stream. The array's bad entry follows a valid one for the same reason.
    std::string out = "kept";
    EXPECT_THROW(NrbfWriter::AppendTo(out, StringArray{"fine", "bad \xff"}), format::StorageError);
    EXPECT_EQ(out, "kept");
    StringList list;
    list.Add("\xc0\xaf");  // an overlong "/"
    EXPECT_THROW(NrbfWriter::AppendTo(out, list), format::StorageError);
    EXPECT_EQ(out, "kept");
}

}  // namespace
