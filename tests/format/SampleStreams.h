/*
 * Builds a set of named byte streams, three of string arrays and four of string lists, as ready
 * input for tests. They are put together record by record with StreamBuilder, and a call returns a
 * fresh vector, so callers share no state. The builder checks nothing, so the counts, ids and
 * member values written here must be kept in agreement by hand.
 */
#pragma once

#include <string>
#include <vector>

#include "StreamBuilder.h"

// Valid streams of both kinds, including the forms only other writers use
// (inline items, member references, nulls among the entries).
struct SampleStream {
    std::string name;
    // Starts with a zero byte and holds more of them, so go by its size and not by a C string's
    // end.
    std::string bytes;
};

inline std::vector<SampleStream> SampleStreams() {
    const std::string tower = "Tower|element0|1|0.5|-2|1|1|1|1 (Instance)|Player1";
    std::vector<SampleStream> samples;
    // The finished chain converts to std::string, which copies the bytes before the temporary
    // builder is destroyed.
    samples.push_back({"empty building", StreamBuilder().Header().Array(1, 0).End()});
    samples.push_back(
        {"tower building", StreamBuilder().Header().Array(1, 1).Text(2, tower).End()});
    // Six entries: a text, a reference back to it, one null, a second text and a run of two nulls.
    // References and nulls take no id, so the second text is 3.
    samples.push_back({"building with references and nulls", StreamBuilder()
                                                                 .Header()
                                                                 .Array(1, 6)
                                                                 .Text(2, "a|element0")
                                                                 .Reference(2)
                                                                 .Byte(10)
                                                                 .Text(3, "\xc3\xa7")
                                                                 .Bytes({13, 2})
                                                                 .End()});
    samples.push_back(
        {"empty list",
         StreamBuilder().Header().ListClass().Reference(2).Int32(0).Int32(0).Array(2, 0).End()});
    // The array length is the capacity: one name plus a run of three nulls makes 4, while _size is
    // 1.
    samples.push_back({"list with tower", StreamBuilder()
                                              .Header()
                                              .ListClass()
                                              .Reference(2)
                                              .Int32(1)
                                              .Int32(1)
                                              .Array(2, 4)
                                              .Text(3, "Tower")
                                              .Bytes({13, 3})
                                              .End()});
    // The array stands where the reference would be, so its four entries come before the values of
    // _size and _version. They are One, Two, One again through id 3, and a null; _size 3 leaves
    // that null outside the list.
    samples.push_back({"list with inline items", StreamBuilder()
                                                     .Header()
                                                     .ListClass()
                                                     .Array(2, 4)
                                                     .Text(3, "One")
                                                     .Text(4, "Two")
                                                     .Reference(3)
                                                     .Byte(10)
                                                     .Int32(3)
                                                     .Int32(9)
                                                     .End()});
    // _size 2 covers the name and the single null, so that null is an item, and the 598 after it
    // are spare: 1 + 1 + 598 = 600. 598 does not fit a one-byte count, hence the run record with a
    // four-byte one.
    samples.push_back({"list with a wide spare tail", StreamBuilder()
                                                          .Header()
                                                          .ListClass()
                                                          .Reference(2)
                                                          .Int32(2)
                                                          .Int32(40)
                                                          .Array(2, 600)
                                                          .Text(3, "My House")
                                                          .Byte(10)
                                                          .Byte(14)
                                                          .Int32(598)
                                                          .End()});
    return samples;
}
