/*
 * Checks two sides of assets: lookup by name and kind in the app's resources, and a picture whose
 * pixels are made on demand. A name that is unknown, or known only for another kind, gives null.
 * The second test needs no app and works on a picture directly.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "EngineTest.h"

using namespace engine;

using ResourceLookup = EngineTest;

TEST_F(ResourceLookup, MissingNamesAndWrongKindsLoadAsNothing) {
    Resources& r = app->resources();
    r.Add(std::make_shared<Material>("Wood", Color(0.6f, 0.4f, 0.2f, 1.0f)));
    // A picture of 2 by 2 pixels at four bytes each takes 16 bytes.
    r.Add(std::make_shared<Picture>("Wood", 2, 2, std::vector<uint8_t>(16, 255)));
    app->CreateTemplate("Ball");

    ASSERT_NE(r.Load<Material>("Wood"), nullptr);
    EXPECT_EQ(r.Load<Material>("Wood")->color.r, 0.6f);
    ASSERT_NE(r.Load<Picture>("Wood"), nullptr) << "the same name may hold one asset per kind";
    EXPECT_EQ(r.Load<Picture>("Wood")->width, 2);
    EXPECT_EQ(r.Load<Sound>("Wood"), nullptr);
    EXPECT_EQ(r.Load<Material>("Stone"), nullptr);
    // Templates are looked up apart from assets: "Ball" is found only by LoadTemplate, and "Wood"
    // only by Load.
    EXPECT_EQ(r.Load<Material>("Ball"), nullptr);
    EXPECT_NE(r.LoadTemplate("Ball"), nullptr);
    EXPECT_EQ(r.LoadTemplate("Wood"), nullptr);

    r.Add(std::make_shared<Material>("Wood", Color(1.0f)));
    EXPECT_EQ(r.Load<Material>("Wood")->color.r, 1.0f) << "a newer asset of the same kind replaces";
}

// Pictures (and sounds) made on first read are made once, however many threads read them first,
// and every reader sees the same pixels.
TEST(DeferredResource, IsMadeOnceOnTheFirstReadWhateverTheThreads) {
    // Atomic because whichever reader comes first runs the maker on its own thread.
    std::atomic<int> makes = 0;
    Picture picture("Sky", 2, 1, [&makes] {
        ++makes;
        return std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8};
    });
    EXPECT_FALSE(picture.decoded());
    EXPECT_EQ(picture.width, 2) << "the size is known before the pixels";
    std::vector<const uint8_t*> seen(8, nullptr);
    std::vector<std::thread> readers;
    // Each thread writes to its own element, and the vector is not resized meanwhile, so no lock
    // is needed.
    for (size_t i = 0; i < seen.size(); ++i)
        readers.emplace_back([&, i] { seen[i] = picture.pixels().data(); });
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(makes, 1);
    EXPECT_TRUE(picture.decoded());
    // Equal addresses show that all readers got one buffer, not equal copies.
    for (const uint8_t* p : seen) EXPECT_EQ(p, picture.pixels().data());
    EXPECT_EQ(picture.pixels()[7], 8);
}
