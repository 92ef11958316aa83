/*
 * Pins how a StringList's capacity and version change with each Add, for a list that starts empty
 * and for one restored with stored values.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "format/StringList.h"

using format::StringList;

namespace {

TEST(StringList, GrowsLikeTheOtherCopiesOfTheGame) {
    StringList list;
    EXPECT_EQ(list.Capacity(), 0);
    EXPECT_EQ(list.Version(), 0);
    // The first Add makes room for 4, and a full list doubles: the fifth Add gives 8, the ninth
    // 16.
    const int expected[] = {4, 4, 4, 4, 8, 8, 8, 8, 16};
    for (int i = 0; i < 9; ++i) {
        list.Add("n" + std::to_string(i));
        EXPECT_EQ(list.Capacity(), expected[i]) << i;
        EXPECT_EQ(list.Version(), i + 1);
        EXPECT_EQ(list.Count(), i + 1);
    }
    EXPECT_TRUE(list.Contains("n8"));
    EXPECT_FALSE(list.Contains("n9"));
}

TEST(StringList, KeepsTheCapacityAndVersionItWasReadWith) {
    StringList list({"a", std::nullopt}, 3, 41);
    // This fills the third slot, so capacity stays 3 until the next Add doubles it.
    list.Add("b");
    EXPECT_EQ(list.Capacity(), 3);
    EXPECT_EQ(list.Version(), 42);
    list.Add("c");
    EXPECT_EQ(list.Capacity(), 6);
    EXPECT_FALSE(list.Contains(""));  // an absent entry is no name

    StringList wrapping({}, 0, std::numeric_limits<std::int32_t>::max());
    wrapping.Add("x");
    // The version wraps round at the 32-bit limit.
    EXPECT_EQ(wrapping.Version(), std::numeric_limits<std::int32_t>::min());
}

TEST(StringList, RefusesACapacityBelowItsItems) {
    EXPECT_THROW(StringList({"a", "b"}, 1, 0), std::invalid_argument);
    EXPECT_THROW(StringList({}, -1, 0), std::invalid_argument);
}

}  // namespace
