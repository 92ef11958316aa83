#include "game/ui/Pictures.h"

#include "engine/ui/UiTest.h"

using game::Pictures;

class PicturesTest : public UiTest {
protected:
    void AddPicture(const std::string& name) {
        // Two by two pixels at four bytes each make the 16 bytes; 255 throughout is opaque white.
        app->resources().Add(
            std::make_shared<engine::Picture>(name, 2, 2, std::vector<uint8_t>(16, 255)));
    }
};

TEST_F(PicturesTest, MissingPicturesAreNamedInOneWarningAndLoadedOnesAreUsed) {
    AddPicture("panel");
    Pictures pictures;
    EXPECT_EQ(pictures.Find("panel"), app->resources().Load<engine::Picture>("panel"));
    EXPECT_EQ(pictures.Find("ribbon"), nullptr);
    auto standIn = pictures.Get("star_full", 8, 4, engine::Color(1.0f, 0.0f, 0.0f, 1.0f));
    ASSERT_NE(standIn, nullptr);
    EXPECT_EQ(standIn->width, 8);
    EXPECT_EQ(standIn->height, 4);
    pictures.Find("ribbon");  // asked twice, named once

    pictures.Report("Menu");
    EXPECT_EQ(engine::Log::Count("pictures missing"), 1u);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning,
                                      "Menu: pictures missing, drawn plain: ribbon, star_full"));
    EXPECT_FALSE(engine::Log::Contains("panel"));
}

TEST_F(PicturesTest, AllPicturesThereReportsNothing) {
    AddPicture("panel");
    Pictures pictures;
    pictures.Get("panel", 4, 4, engine::Color(1.0f));
    pictures.Report("Menu");
    EXPECT_TRUE(pictures.missing().empty());
    EXPECT_EQ(engine::Log::Count("pictures missing"), 0u);
}

TEST_F(PicturesTest, APlainRoundPictureIsADiscClearInItsCorners) {
    auto disc = Pictures::Plain("dot", 10, 10, engine::Color(0.0f, 1.0f, 0.0f, 0.5f), true);
    // Pixels lie row by row, four bytes each with alpha last, so at(5, 5) starts at byte (5 * 10 +
    // 5) * 4 = 220.
    auto at = [&](int x, int y) { return &disc->pixels()[static_cast<size_t>(y * 10 + x) * 4]; };
    EXPECT_EQ(at(0, 0)[3], 0) << "corner";
    EXPECT_EQ(at(9, 9)[3], 0) << "corner";
    const uint8_t* centre = at(5, 5);
    EXPECT_EQ(centre[0], 0);
    EXPECT_EQ(centre[1], 255);
    // Half alpha is 0.5 * 255 = 127.5, rounded up to 128.
    EXPECT_EQ(centre[3], 128);
    // Zero and negative sizes are raised to at least one pixel, so reading the first pixel below
    // stays within the data.
    auto square = Pictures::Plain("block", 0, -3, engine::Color(1.0f), false);
    EXPECT_EQ(square->width, 1) << "never empty";
    EXPECT_EQ(square->pixels()[3], 255);
}
