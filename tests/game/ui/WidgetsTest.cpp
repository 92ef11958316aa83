/*
 * Builds widgets under the test's root and drives them with simulated taps at canvas positions,
 * then checks what was clicked, shown or changed. Where widgets overlap, the tests rely on the
 * later one lying on top and taking the touch, unless it is made to let touches through.
 */
#include "game/ui/Widgets.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTest.h"

using engine::Vec2;
namespace ui = game::ui;

class KitWidgetsTest : public UiTest {
protected:
    // The label has to be the widget's first child. Nothing is checked for null here, so this
    // works only on widgets built with a label.
    engine::Text& LabelOf(engine::Component& widget) {
        return *widget.transform().GetChild(0).entity().GetComponent<engine::Text>();
    }
    game::Pictures pictures;
};

// A dialog over a button: while it is open the button beneath gets no touch, and its close button
// puts it away so that the button works again.
TEST_F(KitWidgetsTest, AnOpenDialogKeepsTouchesOffWhatIsBehindUntilClosed) {
    int behind = 0;
    ui::CreateTextButton(root(), "Behind", "Behind", Vec2(300.0f, 0.0f), Vec2(200.0f, 80.0f))
        .onClick.Add([&] { ++behind; });
    const ui::Modal modal = ui::CreateModal(pictures, root(), "Dialog", Vec2(400.0f, 300.0f));
    engine::Button& close = ui::CreateCloseButton(modal, "DialogClose", Vec2(0.0f, -100.0f));
    EXPECT_EQ(modal.plate.entity().name(), "DialogPlate");
    EXPECT_EQ(LabelOf(close).text, "Close");

    // The plate is 400 wide and centred, so it ends at x = 200 and this tap falls outside it. The
    // dialog's layer, not its plate, is what holds the touch back.
    Tap(At(300.0f, 0.0f));
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(TopAt(At(300.0f, 0.0f)), "Dialog");
    // The close button sits 100 below the centre, within the plate's half height of 150. Closing
    // deactivates the layer, and the tap that follows reaches the button behind.
    Tap(At(0.0f, -100.0f));
    EXPECT_FALSE(modal.layer.activeSelf());
    Tap(At(300.0f, 0.0f));
    EXPECT_EQ(behind, 1);
}

TEST_F(KitWidgetsTest, APictureButtonShowsItsLabelOnlyWithoutItsPicture) {
    const engine::Color fallback(0.2f, 0.4f, 0.6f, 1.0f);
    auto picture = std::make_shared<engine::Picture>("p", 2, 2, std::vector<uint8_t>(16, 255));
    auto& drawn =
        ui::CreatePictureButton(root(), "Drawn", picture, "Go", Vec2(0.0f), Vec2(100.0f), fallback);
    auto& plain = ui::CreatePictureButton(root(), "Plain", nullptr, "Go", Vec2(200.0f, 0.0f),
                                          Vec2(100.0f), fallback);
    // White as the image colour leaves the picture's own colours unchanged; without a picture the
    // fallback colour fills the button. The label child exists either way and only its text is
    // empty, which is why LabelOf works on both.
    EXPECT_EQ(drawn.GetComponent<engine::Image>()->picture, picture);
    EXPECT_EQ(drawn.GetComponent<engine::Image>()->color, engine::Color(1.0f));
    EXPECT_EQ(LabelOf(drawn).text, "");
    EXPECT_EQ(plain.GetComponent<engine::Image>()->picture, nullptr);
    EXPECT_EQ(plain.GetComponent<engine::Image>()->color, fallback);
    EXPECT_EQ(LabelOf(plain).text, "Go");

    // A picture lets the pointer through to the button beneath unless asked to catch it.
    int clicks = 0;
    drawn.onClick.Add([&] { ++clicks; });
    // It has the place and size of the "Drawn" button and is created after it, so it covers the
    // button completely.
    ui::CreatePicture(root(), "Over", nullptr, Vec2(0.0f), Vec2(100.0f), engine::Color(1.0f));
    Tap(At(0.0f, 0.0f));
    EXPECT_EQ(clicks, 1);
    ui::CreatePicture(root(), "Cover", nullptr, Vec2(0.0f), Vec2(100.0f), engine::Color(1.0f),
                      true);
    Tap(At(0.0f, 0.0f));
    EXPECT_EQ(clicks, 1);
}

TEST_F(KitWidgetsTest, ListButtonsClonedFromATemplateEachKeepTheirOwnLabelAndClick) {
    engine::Button& row = ui::CreateListButton(root(), "Row", "", Vec2(300.0f, 50.0f));
    // The template stays inactive so that it takes no taps itself. Its clones start inactive too
    // and are switched on only after their place, label and click are set.
    row.entity().SetActive(false);
    std::vector<std::string> picked;
    const char* names[] = {"Castle", "Bridge"};
    for (int i = 0; i < 2; ++i) {
        engine::Entity& clone = app->Instantiate(row.entity(), &root());
        // The clones are centred at y = 0 and y = 60 and are 50 high, which leaves a gap of 10, so
        // a tap on one centre hits just that row.
        clone.GetComponent<engine::RectTransform>()->anchoredPosition = Vec2(0.0f, 60.0f * i);
        auto* button = clone.GetComponent<engine::Button>();
        LabelOf(*button).text = names[i];
        // The name is copied into the handler because the click comes after the loop has ended;
        // picked is held by reference and outlives the taps.
        button->onClick.Add([&picked, name = std::string(names[i])] { picked.push_back(name); });
        clone.SetActive(true);
    }
    EXPECT_EQ(LabelOf(row).alignment, engine::TextAnchor::MiddleLeft);
    Tap(At(0.0f, 60.0f));
    Tap(At(0.0f, 0.0f));
    EXPECT_EQ(picked, (std::vector<std::string>{"Bridge", "Castle"}));
    EXPECT_EQ(LabelOf(row).text, "") << "the template is untouched";
}

TEST_F(KitWidgetsTest, ToggleAndSliderAnswerTheFinger) {
    engine::Toggle& toggle = ui::CreateToggle(root(), "Sound", "Sound", Vec2(-200.0f, 0.0f));
    // Comparing with the state before the tap keeps the test independent of how a new toggle
    // starts.
    const bool before = toggle.isOn();
    Tap(At(-200.0f, 0.0f));
    EXPECT_NE(toggle.isOn(), before);

    engine::Slider& slider =
        ui::CreateSlider(root(), "Volume", Vec2(200.0f, 0.0f), Vec2(300.0f, 24.0f));
    // The slider is 300 wide around x = 200, so it runs from 50 to 350. The tap at 275 is 225
    // along it, and 225 / 300 = 0.75.
    Tap(At(200.0f + 75.0f, 0.0f));
    EXPECT_NEAR(slider.value(), 0.75f, 0.02f);
}
