/*
 * Checks the reader of serialized streams against good, damaged and cut-off input, from memory and
 * from a file. Good streams come from NrbfWriter, from SampleStreams or byte by byte from
 * StreamBuilder, and are compared by value or by writing them again. MalformedStreams is a shared
 * table of faults with the message and byte offset expected for each, used once for memory input
 * and once for file input. ReadThroughFile supplies the file route with a chosen chunk size, so
 * both routes can be held to the same results and messages.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "SampleStreams.h"
#include "StreamBuilder.h"
#include "format/NrbfError.h"
#include "format/NrbfReader.h"
#include "format/NrbfWriter.h"

using format::NrbfError;
using format::NrbfInput;
using format::NrbfReader;
using format::NrbfValue;
using format::NrbfWriter;
using format::StringArray;
using format::StringList;

namespace {

const std::string kTower = "Tower|element0|1|0.5|-2|1|1|1|1 (Instance)|Player1";

// The bytes before the value of _items, 181 in all: the 17-byte header and the class record with
// its member names and types. What a caller appends therefore starts at offset 181.
StreamBuilder ListHead() {
    return StreamBuilder().Header().ListClass();
}

// Reads through a real FILE* a few bytes at a time, so that every field can
// straddle a chunk boundary.
NrbfValue ReadThroughFile(const std::string& bytes, std::size_t chunk) {
    // The temporary file has no name to clean up and disappears when it is closed.
    std::FILE* file = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    // Read throws for malformed streams, so the file is closed by a destructor and not by a call
    // after the read. The closer is declared before the input and so is destroyed after it.
    struct Closer {
        std::FILE* f;
        ~Closer() { std::fclose(f); }
    } closer{file};
    NrbfInput input(file, chunk);
    return NrbfReader::Read(input);
}

TEST(NrbfReader, ReadsTheTowerBuildingAndList) {
    StringArray building = NrbfReader::ReadStringArray(NrbfWriter::Write(StringArray{kTower}));
    EXPECT_EQ(building, StringArray{kTower});

    // Samples are picked by position here and in the next test, so the order of SampleStreams
    // matters. The first name added to a list reserves four slots and sets the version to 1.
    StringList list = NrbfReader::ReadStringList(SampleStreams()[4].bytes);
    EXPECT_EQ(list.Items(), StringArray{"Tower"});
    EXPECT_EQ(list.Capacity(), 4);
    EXPECT_EQ(list.Version(), 1);
}

TEST(NrbfReader, ReadsReferencesNullsAndInlineItems) {
    const std::vector<SampleStream> samples = SampleStreams();
    StringArray withRefs = NrbfReader::ReadStringArray(samples[2].bytes);
    // The first two entries have equal text, and the absent ones are kept as entries of their own,
    // so the array has six entries and not three.
    EXPECT_EQ(withRefs, (StringArray{"a|element0", "a|element0", std::nullopt, "\xc3\xa7",
                                     std::nullopt, std::nullopt}));

    // The items array may stand directly in the place of _items, before _size and _version,
    // instead of behind a reference. The list that results has the same form.
    StringList inlineItems = NrbfReader::ReadStringList(samples[5].bytes);
    EXPECT_EQ(inlineItems.Items(), (StringArray{"One", "Two", "One"}));
    EXPECT_EQ(inlineItems.Capacity(), 4);
    EXPECT_EQ(inlineItems.Version(), 9);

    StringList wide = NrbfReader::ReadStringList(samples[6].bytes);
    // The second name is absent but still counts as a name. The other 598 slots lie beyond _size
    // and are only capacity.
    EXPECT_EQ(wide.Items(), (StringArray{"My House", std::nullopt}));
    EXPECT_EQ(wide.Capacity(), 600);
}

TEST(NrbfReader, KeepsCapacityAndVersionSoAWriteGivesTheSameBytes) {
    StringList list;
    // Nine names take the capacity from 4 through 8 to 16. The seven spare slots and the version
    // are both part of the stream, so losing either would change the bytes compared below.
    for (int i = 0; i < 9; ++i) list.Add("name " + std::to_string(i));
    const std::string bytes = NrbfWriter::Write(list);
    StringList read = NrbfReader::ReadStringList(bytes);
    EXPECT_EQ(read, list);
    EXPECT_EQ(read.Capacity(), 16);
    EXPECT_EQ(NrbfWriter::Write(read), bytes);
}

// The array claims 2147483647 slots: one text and a run of 2147483646 nulls, written as record
// type 14 with a 32-bit count. A reader that made room for each slot would need gigabytes for this
// short stream.
TEST(NrbfReader, AHugeSpareTailCostsNothing) {
    // Only the names are held; the capacity is just a number.
    std::string bytes = ListHead()
                            .Reference(2)
                            .Int32(1)
                            .Int32(1)
                            .Array(2, 0x7FFFFFFF)
                            .Text(3, "x")
                            .Byte(14)
                            .Int32(0x7FFFFFFE)
                            .End();
    StringList list = NrbfReader::ReadStringList(bytes);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Capacity(), 0x7FFFFFFF);
}

TEST(NrbfReader, AbsentRunsOfAnyLengthAreCountedNotHeld) {
    // A building of the longest length a stream allows, nearly all absent, and
    // a list whose names are absent: both read, hold only their texts, and
    // write back to the same bytes.
    const std::string building = StreamBuilder()
                                     .Header()
                                     .Array(1, 0x7FFFFFFF)
                                     .Byte(14)
                                     .Int32(1000)
                                     .Text(2, "x")
                                     .Byte(14)
                                     .Int32(0x7FFFFFFF - 1001)
                                     .End();
    // The parts add up to the full length: 1000 absent entries, one text at index 1000, and
    // 2147483647 - 1001 absent entries after it. Indexes 999 and 1000 check both sides of the
    // border.
    const StringArray array = NrbfReader::ReadStringArray(building);
    EXPECT_EQ(array.size(), 0x7FFFFFFFu);
    ASSERT_EQ(array.PresentEntries().size(), 1u);
    EXPECT_EQ(array[1000], "x");
    EXPECT_EQ(array[999], std::nullopt);
    EXPECT_EQ(array.back(), std::nullopt);
    EXPECT_EQ(NrbfWriter::Write(array), building);

    // Here _size equals the run of 70000 nulls, so these are names that happen to be absent and
    // not spare slots. They have to count as names although there is no text to hold.
    const std::string list =
        ListHead().Reference(2).Int32(70000).Int32(0).Array(2, 70000).Byte(14).Int32(70000).End();
    const StringList names = NrbfReader::ReadStringList(list);
    EXPECT_EQ(names.Count(), 70000);
    EXPECT_TRUE(names.Items().PresentEntries().empty());
    EXPECT_EQ(NrbfWriter::Write(names), list);
}

TEST(NrbfReader, StopsAtTheFirstMessageEnd) {
    std::string first = NrbfWriter::Write(StringArray{"first"});
    std::string second = NrbfWriter::Write(StringArray{"second"});
    EXPECT_EQ(NrbfReader::ReadStringArray(first + second), StringArray{"first"});
    // The bytes after the end mark are no valid record, so this passes only if they are never
    // examined.
    EXPECT_EQ(NrbfReader::ReadStringArray(first + "\xff\xfe garbage"), StringArray{"first"});
    // The same through a file in chunks of 7 bytes, where part of what follows the end has already
    // been loaded with the last chunk.
    EXPECT_EQ(std::get<StringArray>(ReadThroughFile(first + std::string(1000, 'x'), 7)),
              StringArray{"first"});
}

TEST(NrbfReader, TheKindCheckNamesBothKinds) {
    const std::string building = NrbfWriter::Write(StringArray{kTower});
    const std::string list = NrbfWriter::Write(StringList{});
    try {
        // The mismatch is found at the root record, directly after the 17 header bytes, so the
        // message can name both the wanted and the found kind.
        NrbfReader::ReadStringList(building);
        FAIL() << "read a building as a list";
    } catch (const NrbfError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "expected a name list, found a building file at offset 17");
    }
    try {
        NrbfReader::ReadStringArray(list);
        FAIL() << "read a list as a building";
    } catch (const NrbfError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "expected a building file, found a name list at offset 17");
    }
    EXPECT_TRUE(std::holds_alternative<StringArray>(NrbfReader::Read(building)));
    EXPECT_TRUE(std::holds_alternative<StringList>(NrbfReader::Read(list)));
}

struct Malformed {
    const char* what;
    std::string bytes;
    const char* problem;  // a part of the message
    // Counted from the start of the stream to the field at fault, which is often later than the
    // start of its record.
    std::size_t offset;
};

// Builds each stream so that it has one fault, or one that is met before all others, because the
// reader stops at the first. Many offsets follow from the layout: the root record is at 17, its id
// at 18, the array length at 22 and the first entry at 26. In a text entry there, the id is at 27,
// the length at 31 and the text at 32.
std::vector<Malformed> MalformedStreams() {
    const std::string valid = StreamBuilder().Header().Array(1, 1).Text(2, "abc").End();
    // Without its last byte the stream has 35 bytes, so both the missing and the wrong end mark
    // are reported at offset 35.
    std::string noEnd = valid.substr(0, valid.size() - 1);
    std::string badEnd = noEnd + "\x0c";
    // One string of 1 MiB and 17 references to it fill the 18 entries. Sixteen copies come to
    // exactly the 16777216 bytes allowed, so the last reference is the one refused. Its offset is
    // 26 for the first entry, 5 for type and id, 3 for the length, the text itself, and 16
    // references of 5 bytes each.
    std::string oneMiB(1 << 20, 'm');
    StreamBuilder copies;
    copies.Header().Array(1, 18).Text(2, oneMiB);
    for (int i = 0; i < 17; ++i) copies.Reference(2);
    copies.End();

    // Some cases sit right at a border. A run of 3 nulls does not fit an array of 2, and a wide
    // run of 2 does not fit once one entry is taken. A length prefix may have five bytes but not
    // six. A string that claims 2 GiB must be refused by comparing the claim with the bytes left,
    // before any memory is taken for it.
    return {
        {"empty input", "", "the stream ends early: the serialization header needs 1 byte", 0},
        {"no header", StreamBuilder().Array(1, 0).End(), "expected the serialization header", 0},
        {"header cut short", StreamBuilder().Byte(0).Int32(1).Bytes({0xff, 0xff}),
         "the stream ends early: the header id needs 4 bytes", 5},
        {"major version 2", StreamBuilder().Header(1, 2).Array(1, 0).End(),
         "unsupported major version 2", 9},
        {"minor version 1", StreamBuilder().Header(1, 1, 1).Array(1, 0).End(),
         "unsupported minor version 1", 13},
        {"root of another kind", StreamBuilder().Header().Byte(16).Int32(1).Int32(0).End(),
         "unexpected record type 16 for the root", 17},
        {"root is a plain string", StreamBuilder().Header().Text(1, "x").End(),
         "unexpected record type 6 for the root", 17},
        {"root id names nothing", StreamBuilder().Header(7).Array(1, 0).End(),
         "the header's root id 7 does not name the root object 1", 18},
        {"negative length", StreamBuilder().Header().Array(1, -1).End(),
         "the array length is negative (-1)", 22},
        {"entry of another kind", StreamBuilder().Header().Array(1, 1).Byte(7).Int32(2).End(),
         "unexpected record type 7 among the array entries", 26},
        {"binary library record",
         StreamBuilder().Header().Array(1, 1).Byte(12).Int32(2).String("x").End(),
         "unexpected record type 12 among the array entries", 26},
        {"too few entries", StreamBuilder().Header().Array(1, 2).Text(2, "a").End(),
         "unexpected record type 11 among the array entries", 33},
        {"too many entries", StreamBuilder().Header().Array(1, 1).Text(2, "a").Text(3, "b").End(),
         "expected the message end (record type 11), found record type 6", 33},
        {"null run overflows", StreamBuilder().Header().Array(1, 2).Bytes({13, 3}).End(),
         "a null run of 3 entries overflows the array (2 entries left)", 26},
        {"wide null run overflows",
         StreamBuilder().Header().Array(1, 2).Text(2, "a").Byte(14).Int32(2).End(),
         "a null run of 2 entries overflows the array (1 entries left)", 33},
        {"null run of 0", StreamBuilder().Header().Array(1, 2).Bytes({13, 0}).End(),
         "a null run of 0 entries", 26},
        {"negative null run", StreamBuilder().Header().Array(1, 2).Byte(14).Int32(-5).End(),
         "a null run of -5 entries", 26},
        {"reference to nothing", StreamBuilder().Header().Array(1, 1).Reference(5).End(),
         "member reference to object 5, which is not an earlier string", 26},
        {"reference forward", StreamBuilder().Header().Array(1, 2).Reference(3).Text(3, "a").End(),
         "member reference to object 3, which is not an earlier string", 26},
        {"reference to the array", StreamBuilder().Header().Array(1, 1).Reference(1).End(),
         "member reference to object 1, which is not a string", 26},
        {"object id twice", StreamBuilder().Header().Array(1, 2).Text(2, "a").Text(2, "b").End(),
         "object id 2 is defined twice", 34},
        {"string reuses the root id", StreamBuilder().Header().Array(1, 1).Text(1, "a").End(),
         "object id 1 is defined twice", 27},
        {"object id 0", StreamBuilder().Header().Array(1, 1).Text(0, "a").End(),
         "object id 0 is not allowed", 27},
        {"length prefix of six bytes",
         StreamBuilder().Header().Array(1, 1).Byte(6).Int32(2).Bytes(
             {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}),
         "the length of a string takes more than 5 bytes", 31},
        {"length beyond 31 bits",
         StreamBuilder().Header().Array(1, 1).Byte(6).Int32(2).Bytes(
             {0xff, 0xff, 0xff, 0xff, 0x0f}),
         "the length of a string is larger than 2147483647", 31},
        {"string claims more than is there",
         StreamBuilder().Header().Array(1, 1).Byte(6).Int32(2).Byte(100).Bytes({'a', 'b', 'c'}),
         "the stream ends early: a string claims 100 bytes, 3 left", 32},
        {"string claims 2 GiB",
         StreamBuilder().Header().Array(1, 1).Byte(6).Int32(2).Bytes(
             {0xff, 0xff, 0xff, 0xff, 0x07}),
         "the stream ends early: a string claims 2147483647 bytes, 0 left", 36},
        {"string not UTF-8", StreamBuilder().Header().Array(1, 1).Text(2, "a\xff").End(),
         "a string is not valid UTF-8", 32},
        {"string with a lone surrogate",
         StreamBuilder().Header().Array(1, 1).Text(2, "\xed\xa0\x80").End(),
         "a string is not valid UTF-8", 32},
        {"no message end", noEnd, "the stream ends early: the message end needs 1 byte",
         noEnd.size()},
        {"wrong message end", badEnd,
         "expected the message end (record type 11), found record type 12", noEnd.size()},
        {"too much copied text", copies, "member references copy more than 16777216 bytes of text",
         26 + 5 + 3 + (1 << 20) + 16 * 5},

        {"class with another name",
         StreamBuilder()
             .Header()
             .Byte(4)
             .Int32(1)
             .String("System.Collections.Generic.List`1[[System.Int32]]")
             .Int32(3),
         "unexpected class name \"System.Collections.Generic.List`1[[System.Int32]]\"", 22},
        {"class with two members",
         StreamBuilder()
             .Header()
             .Byte(4)
             .Int32(1)
             .String(std::string(ListHead().str().substr(23, 127)))
             .Int32(2),
         "the list class has 2 members, expected 3", 150},
        {"members in another order",
         StreamBuilder()
             .Header()
             .Byte(4)
             .Int32(1)
             .String(std::string(ListHead().str().substr(23, 127)))
             .Int32(3)
             .String("_size")
             .String("_items")
             .String("_version"),
         "unexpected member \"_size\", expected \"_items\"", 154},
        {"items of another type",
         [] {
             // A complete, valid empty list, so the byte changed next is its only fault.
             std::string b = ListHead().Reference(2).Int32(0).Int32(0).Array(2, 0).End();
             // The member names start at 154 and take 7, 6 and 9 bytes with their length bytes,
             // which puts the type of _items at 176.
             b[176] = 7;
             return b;
         }(),
         "member _items has binary type 7, expected 6", 176},
        {"size of another primitive",
         [] {
             std::string b = ListHead().Reference(2).Int32(0).Int32(0).Array(2, 0).End();
             // The three member types fill 176 to 178. The primitive types of _size and _version
             // follow, so 179 belongs to _size.
             b[179] = 9;
             return b;
         }(),
         "member _size has primitive type 9, expected 8 (Int32)", 179},
        {"items absent", ListHead().Byte(10).Int32(0).Int32(0).End(),
         "unexpected record type 10 for the value of _items", 181},
        {"items refer to the list", ListHead().Reference(1).Int32(0).Int32(0).Array(1, 0).End(),
         "_items refers to object 1, which is not a string array", 182},
        {"referenced array missing", ListHead().Reference(2).Int32(0).Int32(0).Text(2, "a").End(),
         "expected the items array (record type 17), found record type 6", 194},
        {"referenced array with another id",
         ListHead().Reference(2).Int32(0).Int32(0).Array(3, 0).End(),
         "the items array has object id 3, but _items refers to 2", 195},
        {"size negative", ListHead().Reference(2).Int32(-1).Int32(0).Array(2, 0).End(),
         "_size is negative (-1)", 186},
        {"size beyond the array",
         ListHead().Reference(2).Int32(5).Int32(0).Array(2, 4).Bytes({13, 4}).End(),
         "_size 5 is larger than the items array's length 4", 186},
        {"inline size beyond the array",
         ListHead().Array(2, 1).Text(3, "a").Int32(2).Int32(0).End(),
         "_size 2 is larger than the items array's length 1", 197},
        {"list without message end", ListHead().Reference(2).Int32(0).Int32(0).Array(2, 0),
         "the stream ends early: the message end needs 1 byte", 203},
    };
}

TEST(NrbfReader, RefusesEveryMalformedStreamSayingWhatAndWhere) {
    // The loop goes on after a failed case, so one run shows all the cases that went wrong, each
    // by its name.
    for (const Malformed& m : MalformedStreams()) {
        try {
            NrbfReader::Read(m.bytes);
            // Reached only if nothing was thrown. An exception of another type is not caught below
            // and fails the test as well.
            ADD_FAILURE() << m.what << ": was read";
        } catch (const NrbfError& e) {
            EXPECT_NE(std::string(e.what()).find(m.problem), std::string::npos)
                << m.what << ": " << e.what();
            EXPECT_EQ(e.Offset(), m.offset) << m.what << ": " << e.what();
        }
    }
}

TEST(NrbfReader, FileInputAgreesWithMemoryAtEveryChunkSize) {
    // At chunk size 1 each field of more than one byte is split, while at 64 the shortest streams
    // arrive in a single piece.
    for (std::size_t chunk : {1, 2, 3, 5, 64}) {
        for (const SampleStream& s : SampleStreams())
            EXPECT_EQ(ReadThroughFile(s.bytes, chunk), NrbfReader::Read(s.bytes)) << s.name;
        for (const Malformed& m : MalformedStreams()) {
            // Leaves out only the stream with the 1 MiB string, which would be slow to read one
            // byte at a time.
            if (m.bytes.size() > 100000) continue;  // the memory case covers it
            // The memory reader's message is the standard for the file reader.
            std::string expected;
            try {
                NrbfReader::Read(m.bytes);
            } catch (const NrbfError& e) {
                expected = e.what();
            }
            try {
                ReadThroughFile(m.bytes, chunk);
                ADD_FAILURE() << m.what << ": was read";
            } catch (const NrbfError& e) {
                // The message includes the offset, so this compares the position too. It also
                // covers texts such as "3 left", which a file reader must get right although it
                // holds just one chunk at a time.
                EXPECT_EQ(e.what(), expected) << m.what << " chunk " << chunk;
            }
        }
    }
}

// The end mark is the last byte of each of these streams, so no shorter prefix can be complete. A
// cut must be reported as such and never as some other fault in the data.
TEST(NrbfReader, EveryTruncationFailsAsEndingEarly) {
    std::vector<std::string> files;
    for (const SampleStream& s : SampleStreams()) files.push_back(s.bytes);
    // Five names leave three spare slots of a capacity of 8, so the cuts also fall inside the null
    // run after the names.
    StringList grown;
    for (const char* name : {"A", "B\xc3\xa9", "C", "D", "E"}) grown.Add(name);
    files.push_back(NrbfWriter::Write(grown));
    // A text of 200 bytes needs a length prefix of two bytes, so one of the cuts falls between
    // them.
    files.push_back(NrbfWriter::Write(StringArray{kTower, std::string(200, 'z'), std::nullopt}));

    for (const std::string& file : files) {
        for (std::size_t cut = 0; cut < file.size(); ++cut) {
            const std::string prefix = file.substr(0, cut);
            try {
                NrbfReader::Read(prefix);
                ADD_FAILURE() << "a prefix of " << cut << " of " << file.size()
                              << " bytes was read";
            } catch (const NrbfError& e) {
                EXPECT_NE(std::string(e.what()).find("ends early"), std::string::npos)
                    << cut << ": " << e.what();
                // The error may point at the start of the unfinished field or at the end of the
                // data, but not beyond it.
                EXPECT_LE(e.Offset(), cut);
            }
        }
    }
}

TEST(NrbfReader, RoundTripsWhatTheWriterWrites) {
    // The cases include an absent entry at the start, a run of two in the middle, an empty text,
    // which must not turn into an absent one, and a text of 300 bytes with a length prefix of two
    // bytes.
    const StringArray arrays[] = {
        {},
        {kTower},
        {std::nullopt},
        {std::nullopt, "a", std::nullopt, std::nullopt, "", std::string(300, 'q')},
        StringArray(300),
    };
    for (const StringArray& array : arrays)
        EXPECT_EQ(NrbfReader::ReadStringArray(NrbfWriter::Write(array)), array);

    StringList list;
    // The list is checked after each of 33 additions, which takes it through the capacities 4, 8,
    // 16, 32 and 64, both full and just grown.
    for (int i = 0; i < 33; ++i) {
        // Every seventh name is absent, starting with index 3. After index 10, slots 10 to 15 of
        // 16 are all null, and only a _size of 11 tells that the first of them is a name and the
        // rest are spare.
        list.Add(i % 7 == 3 ? StringList::Item{} : StringList::Item{"b" + std::to_string(i)});
        EXPECT_EQ(NrbfReader::ReadStringList(NrbfWriter::Write(list)), list) << i;
    }
}

}  // namespace
