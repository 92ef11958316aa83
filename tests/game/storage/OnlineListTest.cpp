#include <gtest/gtest.h>

#include "ExchangeFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "format/Exchange.h"

// What the online list shows of the names a real topple-server serves.
namespace {

using engine::Log;

class OnlineList : public ExchangeFixture {
protected:
    std::string LabelOf(const engine::Entity& button) {
        return button.transform().Find("Text")->entity().GetComponent<engine::Text>()->text;
    }
    std::size_t Buttons() { return app->FindAllWithTag("buildingButton").size(); }
};

// A long list costs a screenful of buttons, handed on to the rows that scroll into view; the
// press on a row far down loads that row's building.
TEST_F(OnlineList, ALongListMakesButtonsOnlyForTheRowsInView) {
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) names.push_back("Tower " + std::to_string(i));
    Seed("buildingNameList.bin", ListOf(names));
    Seed("building|Tower 2999.bin",
         BuildingOf({"Tower 2999|element0|0|0.5|0|1|1|1|1 (Instance)|P",
                     "Tower 2999|element1|0|1.5|0|1|1|1|2 (Instance)|P"}));
    StartServer();
    OpenDevice();
    // The buttons' column hangs from the top of the list's view, as in the Build Scene.
    auto* column = library->buildingListElementPanel->GetComponent<engine::RectTransform>();
    column->anchorMin = column->anchorMax = column->pivot = engine::Vec2(0.5f, 1.0f);
    ShowOnlineList();
    ASSERT_TRUE(StepUntil([&] { return Log::Contains("Shared buildings listed: 3000"); }));
    EXPECT_NE(app->Find("Shared0"), nullptr);
    EXPECT_EQ(app->Find("Shared2999"), nullptr);
    EXPECT_LT(Buttons(), 40u);
    // The column is still as tall as the whole list.
    EXPECT_EQ(column->sizeDelta.y, static_cast<float>(library->buttonCap) * 3001);

    // Scrolled down, as the list's scroll view moves it.
    for (int frame = 0; frame < 1000 && !app->Find("Shared2999"); ++frame) {
        column->anchoredPosition.y += 200.0f;
        app->StepFrame();
        ASSERT_LT(Buttons(), 40u);
    }
    engine::Entity* last = app->Find("Shared2999");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(LabelOf(*last), "Tower 2999");
    EXPECT_EQ(last->GetComponent<engine::RectTransform>()->anchoredPosition.y,
              -30.0f - 2999.0f * static_cast<float>(library->buttonCap));
    EXPECT_EQ(app->Find("Shared0"), nullptr);
    for (engine::Entity* button : app->FindAllWithTag("buildingButton")) {
        const std::string row = button->name().substr(std::string("Shared").size());
        EXPECT_EQ(LabelOf(*button), "Tower " + row);
    }

    last->GetComponent<engine::Button>()->Click();
    ASSERT_TRUE(StepUntil([&] { return Boxes().size() == 2; }));
    EXPECT_TRUE(Log::Contains("Loaded the shared building \"Tower 2999\": 2 elements"));
    EXPECT_EQ(Buttons(), 0u);
    // Nothing comes back once the load has closed the list.
    app->StepFrame();
    EXPECT_EQ(Buttons(), 0u);
}

// A name longer than any building's can be was never shared: it is left out and told, and the
// names around it are shown.
TEST_F(OnlineList, ANameLongerThanABuildingsIsLeftOut) {
    const std::string longest(format::Exchange::kMaxBuildingNameBytes, 'a');
    const std::string tooLong(format::Exchange::kMaxBuildingNameBytes + 1, 'b');
    Seed("buildingNameList.bin", ListOf({"Hut", tooLong, longest, tooLong + "c"}));
    StartServer();
    OpenDevice();
    ShowOnlineList();
    ASSERT_TRUE(StepUntil([&] { return Log::Contains("Shared buildings listed"); }));
    EXPECT_TRUE(Log::Contains("Shared buildings listed: 2"));
    EXPECT_TRUE(Log::Contains(
        "The downloaded name list holds 2 names longer than a building's name can be (242 "
        "bytes); they are left out (name 1 is 243 bytes)"));
    ASSERT_NE(app->Find("Shared1"), nullptr);
    EXPECT_EQ(LabelOf(*app->Find("Shared0")), "Hut");
    EXPECT_EQ(LabelOf(*app->Find("Shared1")), longest);
    EXPECT_EQ(Buttons(), 2u);
}

}  // namespace
