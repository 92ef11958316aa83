/*
 * Builds a StringArray from single entries and a run of absent ones, then checks that indexing,
 * iteration, shrinking and comparison agree with a plain list of the same entries.
 */
#include "format/StringArray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using format::StringArray;

TEST(StringArray, ReadsLikeTheEntriesItWasGivenWhateverTheRuns) {
    StringArray array{std::nullopt, "a"};
    array.AppendAbsent(3);
    array.push_back("b");
    array.push_back(std::nullopt);
    const std::vector<StringArray::Entry> expected = {std::nullopt, "a", std::nullopt, std::nullopt,
                                                      std::nullopt, "b", std::nullopt};
    ASSERT_EQ(array.size(), expected.size());
    EXPECT_EQ(std::vector<StringArray::Entry>(array.begin(), array.end()), expected);
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(array[i], expected[i]) << i;
    // Seven entries, of which "a" and "b" hold text.
    EXPECT_EQ(array.PresentEntries().size(), 2u);
    EXPECT_EQ(array, StringArray(expected.begin(), expected.end()));

    array.resize(5);  // drops "b" and what followed it
    EXPECT_EQ(array, StringArray({std::nullopt, "a", std::nullopt, std::nullopt, std::nullopt}));
    array.resize(1);
    // One absent entry is left, equal to an array made by length alone.
    EXPECT_EQ(array, StringArray(1));
    EXPECT_NE(array, StringArray(2));
}

}  // namespace
