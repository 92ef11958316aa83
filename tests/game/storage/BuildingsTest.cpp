/*
 * Checks that CompareTo subtracts the other's power from its own, 3 against 5 giving -2, returns 1
 * for null, and wraps on overflow: the lowest value minus 1 becomes the highest.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/storage/Buildings.h"

using game::Buildings;

namespace {

TEST(Buildings, ComparesByPowerAsAPlain32BitDifference) {
    Buildings a("Tower");
    EXPECT_EQ(a.name, "Tower");
    EXPECT_EQ(a.power, 0);
    EXPECT_EQ(a.CompareTo(nullptr), 1);

    Buildings b("Wall");
    a.power = 3;
    b.power = 5;
    EXPECT_EQ(a.CompareTo(&b), -2);
    EXPECT_EQ(b.CompareTo(&a), 2);
    EXPECT_EQ(a.CompareTo(&a), 0);

    a.power = std::numeric_limits<std::int32_t>::min();
    b.power = 1;
    EXPECT_EQ(a.CompareTo(&b), std::numeric_limits<std::int32_t>::max());  // wraps around
}

}  // namespace
