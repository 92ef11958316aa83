#include <gtest/gtest.h>

#include "EngineTest.h"

using namespace engine;

using ResourceLookup = EngineTest;

TEST_F(ResourceLookup, MissingNamesAndWrongKindsLoadAsNothing) {
    Resources& r = app->resources();
    r.Add(std::make_shared<Material>("Wood", Color(0.6f, 0.4f, 0.2f, 1.0f)));
    r.Add(std::make_shared<Picture>("Wood", 2, 2, std::vector<uint8_t>(16, 255)));
    app->CreateTemplate("Ball");

    ASSERT_NE(r.Load<Material>("Wood"), nullptr);
    EXPECT_EQ(r.Load<Material>("Wood")->color.r, 0.6f);
    ASSERT_NE(r.Load<Picture>("Wood"), nullptr) << "the same name may hold one asset per kind";
    EXPECT_EQ(r.Load<Picture>("Wood")->width, 2);
    EXPECT_EQ(r.Load<Sound>("Wood"), nullptr);
    EXPECT_EQ(r.Load<Material>("Stone"), nullptr);
    EXPECT_EQ(r.Load<Material>("Ball"), nullptr);
    EXPECT_NE(r.LoadTemplate("Ball"), nullptr);
    EXPECT_EQ(r.LoadTemplate("Wood"), nullptr);

    r.Add(std::make_shared<Material>("Wood", Color(1.0f)));
    EXPECT_EQ(r.Load<Material>("Wood")->color.r, 1.0f) << "a newer asset of the same kind replaces";
}
