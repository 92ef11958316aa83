#include "server/StoredBytesCache.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Cache = server::StoredBytesCache<int>;

Cache::Bytes BytesOf(std::size_t size, char fill = 'x') {
    return std::make_shared<const std::string>(size, fill);
}

void Put(Cache& cache, const std::string& name, int stamp, Cache::Bytes bytes) {
    cache.Put(name, stamp, std::move(bytes), cache.Generation());
}

TEST(StoredBytesCache, ServesOnlyTheVersionItReadAndForgetsOnWrite) {
    Cache cache(1 << 20);
    Put(cache, "building|A.bin", 1, BytesOf(100, 'a'));
    ASSERT_NE(cache.Find("building|A.bin", 1), nullptr);
    EXPECT_EQ(*cache.Find("building|A.bin", 1), std::string(100, 'a'));
    EXPECT_EQ(cache.Find("building|A.bin", 2), nullptr) << "another version of the file";
    EXPECT_EQ(cache.Find("building|B.bin", 1), nullptr);

    // Bytes read before a write, put back after it, are dropped whatever their stamp.
    const std::uint64_t before = cache.Generation();
    cache.Forget("building|A.bin");
    EXPECT_EQ(cache.Find("building|A.bin", 1), nullptr);
    cache.Put("building|A.bin", 1, BytesOf(100, 'a'), before);
    EXPECT_EQ(cache.Find("building|A.bin", 1), nullptr);
    // Read after the write, they are kept.
    Put(cache, "building|A.bin", 3, BytesOf(100, 'b'));
    ASSERT_NE(cache.Find("building|A.bin", 3), nullptr);
    EXPECT_EQ(*cache.Find("building|A.bin", 3), std::string(100, 'b'));
    // A newer read replaces the older one.
    Put(cache, "building|A.bin", 4, BytesOf(50, 'c'));
    EXPECT_EQ(cache.Find("building|A.bin", 3), nullptr);
    EXPECT_EQ(*cache.Find("building|A.bin", 4), std::string(50, 'c'));
}

TEST(StoredBytesCache, HoldsAtMostItsBytesAndDropsTheLeastRecentlyServed) {
    constexpr std::size_t kMax = 64 * 1024;
    Cache cache(kMax);
    // Four times what it may hold, in files of 1000 bytes; the first stays in use.
    for (int i = 0; i < 256; ++i) {
        Put(cache, "building|" + std::to_string(i) + ".bin", i, BytesOf(1000));
        ASSERT_NE(cache.Find("building|0.bin", 0), nullptr) << "after " << i;
        EXPECT_LE(cache.HeldBytes(), kMax);
    }
    EXPECT_GT(cache.HeldBytes(), kMax / 2);
    EXPECT_NE(cache.Find("building|255.bin", 255), nullptr);
    EXPECT_EQ(cache.Find("building|1.bin", 1), nullptr);
    EXPECT_EQ(cache.Find("building|100.bin", 100), nullptr);

    // Many tiny files count their names and bookkeeping too.
    Cache tiny(kMax);
    for (int i = 0; i < 10000; ++i)
        Put(tiny, "building|" + std::to_string(i) + ".bin", i, BytesOf(0));
    EXPECT_LE(tiny.HeldBytes(), kMax);
    EXPECT_TRUE(tiny.Find(std::string_view("building|9999.bin")).has_value());
    EXPECT_FALSE(tiny.Find(std::string_view("building|0.bin")).has_value());

    // One file larger than an eighth of the cache is never kept, and evicts nothing.
    const std::size_t held = cache.HeldBytes();
    Put(cache, "building|Large.bin", 1, BytesOf(kMax / 8 + 1));
    EXPECT_EQ(cache.Find("building|Large.bin", 1), nullptr);
    EXPECT_EQ(cache.HeldBytes(), held);

    // Forgetting gives the room back.
    Cache one(kMax);
    Put(one, "building|A.bin", 1, BytesOf(1000));
    one.Forget("building|A.bin");
    EXPECT_EQ(one.HeldBytes(), 0u);
}

TEST(StoredBytesCache, BytesInUseOutliveTheirEviction) {
    Cache cache(16 * 1024);
    Put(cache, "building|A.bin", 1, BytesOf(1000, 'a'));
    const Cache::Bytes inUse = cache.Find("building|A.bin", 1);
    for (int i = 0; i < 20; ++i)
        Put(cache, "building|" + std::to_string(i) + ".bin", i, BytesOf(1000));
    EXPECT_EQ(cache.Find("building|A.bin", 1), nullptr);
    ASSERT_NE(inUse, nullptr);
    EXPECT_EQ(*inUse, std::string(1000, 'a'));
}

}  // namespace
