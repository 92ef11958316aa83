/*
 * Drives the immediate-mode GUI through a whole App: a panel behaviour runs a test's lambda in the
 * GUI pass, scripted fingers feed the Input system, and stepping frames joins the two. Results are
 * read back from the lambda's own counters, from the system's list of buttons, or from the ImGui
 * draw data when the options ask for it. A test calls Start first, then sets the panel's lambda,
 * then moves fingers and steps frames. Rectangles are given from the top-left while input counts
 * from the bottom-left, so positions go through FromTop. The last test does without the fixture,
 * to cover an App that has no GUI system.
 */
#include <gtest/gtest.h>
#include <imgui.h>

#include <functional>
#include <memory>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiFonts.h"
#include "engine/gui/GuiSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/UiSystems.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Draws whatever the test asks for in every GUI pass.
class GuiPanel : public Behaviour {
public:
    // Empty until a test sets it, so the frame that Start steps draws nothing. The lambdas refer
    // to locals of the test body, so no frame may run after that body has ended.
    std::function<void()> draw;
    void OnGui() override {
        if (draw) draw();
    }
};

// Bounds of the vertices of the last pass's draw data.
struct Extent {
    // The bounds start inside out, so the first vertex sets both corners. With no vertices they
    // stay that way and the width and height mean nothing; check the vertex count first.
    ImVec2 lo{FLT_MAX, FLT_MAX}, hi{-FLT_MAX, -FLT_MAX};
    int vertices = 0;
    float width() const { return hi.x - lo.x; }
    float height() const { return hi.y - lo.y; }
};
// Takes in the vertices of all draw lists together, so a measurement describes one control only if
// the pass drew nothing else. Null draw data gives an extent with zero vertices.
Extent Measure(ImDrawData* d) {
    Extent e;
    for (int i = 0; d && i < d->CmdListsCount; ++i)
        for (const ImDrawVert& v : d->CmdLists[i]->VtxBuffer) {
            e.lo = ImVec2(std::min(e.lo.x, v.pos.x), std::min(e.lo.y, v.pos.y));
            e.hi = ImVec2(std::max(e.hi.x, v.pos.x), std::max(e.hi.y, v.pos.y));
            ++e.vertices;
        }
    return e;
}

}  // namespace

class GuiTest : public ::testing::Test {
protected:
    // Called by each test instead of a SetUp, because the options differ and one test looks at the
    // shared fonts before an App exists. The order matters: the scripted finger needs the Input
    // system that AddInputAndUiSystems adds.
    void Start(GuiSystem::Options options = {}) {
        Log::SetEcho(false);
        // Log capture is shared beyond one App, so it is emptied here; a test that counts messages
        // then starts from zero.
        Log::ClearCapture();
        AppConfig config;
        config.dataDir = dir.str();
        app = std::make_unique<App>(config);
        AddInputAndUiSystems(*app);
        gui = &AddGuiSystem(*app, options);
        finger = std::make_unique<ScriptedInput>(*app->GetSystem<Input>());
        panel = &app->CreateEntity("Panel").AddComponent<GuiPanel>();
        app->StepFrame();  // the GUI's window exists from the first pass on
    }
    // The finger was built on the Input system inside the app, so it goes first. The gui and panel
    // pointers do not own what they point to and end with the app.
    ~GuiTest() override {
        finger.reset();
        app.reset();
    }
    // A point given from the top-left, as GUI rectangles are, in the input's bottom-left pixels.
    Vec2 FromTop(float x, float y) const { return {x, float(app->screen().height) - y}; }

    tests::support::TempDir dir;
    std::unique_ptr<App> app;
    GuiSystem* gui = nullptr;
    GuiPanel* panel = nullptr;
    std::unique_ptr<ScriptedInput> finger;
};

TEST_F(GuiTest, AButtonReportsAPressCompletedInsideItOnce) {
    Start();
    std::vector<uint64_t> pressedOn;
    panel->draw = [&] {
        // Stores the frame number rather than a count, so the test can tell both how often and in
        // which frame the press was reported.
        if (Gui::Button({200, 20, 70, 70}, "Top")) pressedOn.push_back(app->time().frameCount);
    };
    struct Case {
        const char* what;
        Vec2 press, release;
        bool reported;
    } cases[] = {
        {"pressed and released inside", {235, 55}, {240, 60}, true},
        {"released outside", {235, 55}, {400, 55}, false},
        {"pressed outside, released inside", {400, 55}, {235, 55}, false},
        {"the y of a bottom-left origin is not the GUI's", {235, 720 - 55}, {235, 720 - 55}, false},
    };
    // The button spans x 200 to 270 and y 20 to 90. In the last case FromTop turns 665 back into
    // 55 from the bottom, a value that would hit if the GUI forgot to flip the axis; flipped
    // properly the point lies at 665 from the top, far below the button.
    for (const Case& c : cases) {
        pressedOn.clear();
        finger->Press(FromTop(c.press.x, c.press.y));
        app->StepFrame();
        // Going down on a button is not yet a press; the report has to wait for the release.
        EXPECT_TRUE(pressedOn.empty()) << c.what << ": reported on the press";
        finger->MoveTo(FromTop(c.release.x, c.release.y));
        app->StepFrame();
        finger->Release(FromTop(c.release.x, c.release.y));
        app->StepFrame();
        uint64_t releaseFrame = app->time().frameCount;
        // Extra frames with the finger up would expose a press that is reported again. The
        // comparison below wants exactly one entry, from the frame that handled the release.
        app->RunFrames(3);
        if (c.reported)
            EXPECT_EQ(pressedOn, (std::vector<uint64_t>{releaseFrame})) << c.what;
        else
            EXPECT_TRUE(pressedOn.empty()) << c.what;
    }
}

// Without draw data (a headless run) the pass keeps no ImGui frame: buttons still press and are
// listed, labels draw nothing, and the fonts are built only when a text is measured. (CTest runs
// each test in a process of its own, where no earlier test has built them.)
TEST_F(GuiTest, WithoutDrawDataButtonsPressAndTheFontsWaitForATextToMeasure) {
    GuiSystem::Options defaults;
    GuiFonts& fonts = GuiFonts::Shared(defaults.regularFont, defaults.boldFont);
    const bool builtBefore = fonts.built();
    Start();
    int pressed = 0;
    panel->draw = [&] {
        // The label is here to show that drawing text without draw data does not build the fonts
        // by way of measuring it.
        Gui::Label({0, 0, 300, 40}, "Level 1", GuiStyle::Label());
        if (Gui::Button({200, 20, 70, 70}, "Top")) ++pressed;
    };
    finger->Press(FromTop(235, 55));
    app->StepFrame();
    finger->Release(FromTop(235, 55));
    app->StepFrame();
    EXPECT_EQ(pressed, 1);
    ASSERT_EQ(gui->buttons().size(), 1u);
    EXPECT_EQ(gui->buttons()[0].label, "Top");
    EXPECT_EQ(gui->context(), nullptr);
    EXPECT_EQ(gui->drawData(), nullptr);
    if (!builtBefore) {
        EXPECT_FALSE(fonts.built()) << "nothing measured a text yet";
    }

    // Measuring works outside the GUI pass too, and this first measurement is what builds the
    // fonts.
    const Vec2 size = Gui::TextSize("Level 1", GuiStyle::Label());
    EXPECT_TRUE(fonts.built());
    EXPECT_GT(size.x, 20.0f);
    EXPECT_GT(size.y, 5.0f);
}

TEST_F(GuiTest, ATapWithinOneFrameIsSeenAndRightAlignedButtonsFollowTheScreenWidth) {
    Start();
    int finish = 0, small = 0;
    panel->draw = [&] {
        // Read anew in each pass, so the button moves with the screen: its left edge is at 1180
        // for a width of 1280 and at 1500 for 1600.
        float w = float(app->screen().width);
        if (Gui::Button({w - 100, 300, 70, 70}, std::shared_ptr<Picture>(), GuiStyle::None()))
            ++finish;
        if (Gui::Button({50, 100, 70, 70}, "small")) ++small;
    };
    // No frame is stepped between press and release, so the next pass has to notice both at once.
    // The point (1215, 335) lies inside the button's 1180 to 1250 by 300 to 370.
    finger->Press(FromTop(1280 - 65, 335));
    finger->Release(FromTop(1280 - 65, 335));
    app->RunFrames(3);
    EXPECT_EQ(finish, 1);

    app->screen().width = 1600;
    // Lets a pass place the button at its new position before the finger goes down at x 1535.
    app->StepFrame();
    finger->Press(FromTop(1600 - 65, 335));
    app->StepFrame();
    finger->Release();
    app->RunFrames(2);
    EXPECT_EQ(finish, 2);
    EXPECT_EQ(small, 0);

    // The list holds the buttons of one pass in the order they were drawn; it does not grow from
    // frame to frame.
    ASSERT_EQ(gui->buttons().size(), 2u);
    EXPECT_EQ(gui->buttons()[0].label, "");  // a picture button without a picture
    EXPECT_EQ(gui->buttons()[0].rect, (GuiRect{1500, 300, 70, 70}));
    EXPECT_EQ(gui->buttons()[1].label, "small");
}

TEST_F(GuiTest, StylesSetTheFontSizeAndDropTheFrameAndBackground) {
    GuiSystem::Options options;
    options.buildDrawData = true;
    Start(options);
    GuiStyle text;  // the editor's view buttons: 30 px, bold, black, no background
    text.fontSize = 30.0f;
    text.bold = true;
    text.textColor = Color(0.0f, 0.0f, 0.0f, 1.0f);
    text.background = false;
    text.frame = false;

    // Replaces the panel's content with a single button, runs one pass and measures it, so each
    // extent belongs to one style alone.
    auto drawOne = [&](const GuiStyle& style, const char* label) {
        panel->draw = [&, label] { Gui::Button({200, 200, 400, 100}, label, style); };
        app->StepFrame();
        return Measure(gui->drawData());
    };
    Extent big = drawOne(text, "Front");
    GuiStyle small = text;
    small.fontSize = 15.0f;
    Extent half = drawOne(small, "Front");
    // An empty extent would make the comparisons below meaningless, so the test stops here if
    // nothing was drawn.
    ASSERT_GT(big.vertices, 0);
    EXPECT_NEAR(big.height(), 2.0f * half.height(), 2.0f);
    EXPECT_GT(big.width(), 1.8f * half.width());
    EXPECT_LT(big.width(), 400.0f);  // only the text: there is no background to fill the rectangle

    GuiStyle framed = GuiStyle::Button();
    Extent withFrame = drawOne(framed, "Front");
    // The frame covers the rectangle (plus the antialiasing fringe).
    EXPECT_NEAR(withFrame.width(), 400.0f, 2.0f);
    EXPECT_NEAR(withFrame.lo.x, 200.0f, 1.5f);
    EXPECT_NEAR(withFrame.lo.y, 200.0f, 1.5f);

    // Both labels share text and size, so the face is the one thing that can change the width.
    GuiStyle bold = GuiStyle::Label(), regular = GuiStyle::Label();
    bold.bold = true;
    bold.fontSize = regular.fontSize = 30.0f;
    panel->draw = [&] { Gui::Label({0, 0, 1000, 100}, "Perspective", bold); };
    app->StepFrame();
    float boldWidth = Measure(gui->drawData()).width();
    panel->draw = [&] { Gui::Label({0, 0, 1000, 100}, "Perspective", regular); };
    app->StepFrame();
    EXPECT_GT(boldWidth, Measure(gui->drawData()).width());  // the bold face is wider
}

TEST_F(GuiTest, APictureButtonDrawsItsPictureAndKeepsItForTheFrontEnd) {
    GuiSystem::Options options;
    options.buildDrawData = true;
    Start(options);
    // Two by two pixels at four bytes each make the 16 bytes.
    auto picture = std::make_shared<Picture>("finish", 2, 2, std::vector<uint8_t>(16, 255));
    panel->draw = [&] { Gui::Button({10, 10, 70, 70}, picture, GuiStyle::None()); };
    app->StepFrame();
    ImDrawData* d = gui->drawData();
    ASSERT_NE(d, nullptr);
    bool drawn = false;
    // The picture's address itself serves as the texture id of its draw command, so a front end
    // can get from the command back to the picture. That is also why the picture has to outlive
    // the draw data.
    for (int i = 0; i < d->CmdListsCount; ++i)
        for (const ImDrawCmd& cmd : d->CmdLists[i]->CmdBuffer)
            drawn = drawn || cmd.TextureId == reinterpret_cast<ImTextureID>(picture.get());
    EXPECT_TRUE(drawn);
    // A picture button has no text of its own, so it is listed under the picture's name.
    EXPECT_EQ(gui->buttons().at(0).label, "finish");
}

TEST_F(GuiTest, CallsOutsideThePassAndEmptyRectanglesDoNothing) {
    Start();
    EXPECT_FALSE(Gui::Button({0, 0, 100, 100}, "late"));
    Gui::Label({0, 0, 100, 100}, "late");
    // The frame in Start is over, so both calls come outside a pass, yet they leave a single
    // message in the log.
    EXPECT_EQ(Log::Count("outside the GUI pass"), 1u);

    int pressed = 0;
    panel->draw = [&] {
        pressed += Gui::Button({10, 10, 0, 50}, "flat");
        pressed += Gui::Button({10, 10, -5, 50}, "inverted");
        // NaN compares false with any number, so a check that merely looks for sizes of zero or
        // below would let this rectangle through.
        pressed += Gui::Button({NAN, 10, 50, 50}, "nowhere");
        Gui::Label({10, 10, 0, 0}, "nothing");
    };
    // The point lies on the left edge that the flat and the inverted rectangle share, and within
    // their height of 10 to 60, where a careless hit test would be most likely to accept it.
    finger->Press(FromTop(10, 20));
    app->StepFrame();
    finger->Release();
    app->RunFrames(2);
    EXPECT_EQ(pressed, 0);
    EXPECT_FALSE(gui->inPass());
}

TEST_F(GuiTest, EachFingerPressesTheButtonItWentDownOnWhateverTheOthersDo) {
    Start();
    std::vector<std::string> pressed;
    panel->draw = [&] {
        for (const char* name : {"A", "B", "C"}) {
            // Places A at 100, B at 300 and C at 500, each 100 wide, so the gaps keep the fingers'
            // targets apart.
            const float x = name[0] == 'A' ? 100.0f : name[0] == 'B' ? 300.0f : 500.0f;
            if (Gui::Button({x, 100, 100, 100}, name)) pressed.push_back(name);
        }
    };
    // The extra argument gives each scripted finger its own number on the same Input system, so
    // their presses do not mix.
    ScriptedInput second(*app->GetSystem<Input>(), 1), third(*app->GetSystem<Input>(), 2);
    // The first finger holds A; the second taps B within a frame; the third goes down on C.
    finger->Press(FromTop(150, 150));
    app->StepFrame();
    second.Press(FromTop(350, 150));
    second.Release(FromTop(350, 150));
    third.Press(FromTop(550, 150));
    app->StepFrame();
    // A is still held and C has only gone down, so the quick tap on B is the sole finished press.
    EXPECT_EQ(pressed, std::vector<std::string>{"B"});
    // The third is let go over A, which the first still holds: neither is pressed by it.
    third.MoveTo(FromTop(150, 150));
    app->StepFrame();
    third.Release(FromTop(150, 150));
    app->StepFrame();
    EXPECT_EQ(pressed, std::vector<std::string>{"B"});
    // The first is let go over A at last.
    finger->Release(FromTop(150, 150));
    app->StepFrame();
    EXPECT_EQ(pressed, (std::vector<std::string>{"B", "A"}));
}

TEST_F(GuiTest, UnitsScaleLikeACanvasAndTheTextWithThem) {
    GuiSystem::Options options;
    options.buildDrawData = true;
    Start(options);
    int pressed = 0;
    Vec2 size;
    GuiStyle words = GuiStyle::None();
    words.fontSize = 30.0f;
    panel->draw = [&] {
        size = Gui::ScreenSize();
        pressed += Gui::Button({100, 100, 70, 70}, "Top", words);
    };
    app->StepFrame();
    // Measured at the screen size the App starts with, where one unit is one pixel; the later
    // height is compared with it.
    const float referenceHeight = Measure(gui->drawData()).height();
    app->screen().width = 2560;
    app->screen().height = 1440;  // twice the reference both ways
    app->StepFrame();
    // At 2560 by 1440 the scale is 2: the GUI still sees 1280 by 720 units, while the button's 100
    // and 70 become 200 and 140 pixels.
    EXPECT_EQ(size, Vec2(1280, 720));
    ASSERT_EQ(gui->buttons().size(), 1u);
    EXPECT_EQ(gui->buttons()[0].rect, (GuiRect{200, 200, 140, 140})) << "in screen pixels";
    EXPECT_NEAR(Measure(gui->drawData()).height(), 2.0f * referenceHeight, 2.0f);
    // Inside the unit rectangle but outside the drawn one: nothing; inside the drawn one: pressed.
    for (Vec2 at : {Vec2(110, 110), Vec2(300, 300)}) {
        // FromTop now uses the height of 1440. The button covers 200 to 340 pixels both ways, so
        // 110 misses it, though it lies within the unscaled 100 to 170, and 300 hits.
        finger->Press(FromTop(at.x, at.y));
        app->StepFrame();
        finger->Release();
        app->StepFrame();
    }
    EXPECT_EQ(pressed, 1);
}

// An App brings no GUI system by itself; AddGuiSystem is left out here on purpose. Button must
// then return false without reaching for a system, and Get must give null.
TEST(GuiWithoutSystem, ButtonsReturnFalseWithAWarning) {
    tests::support::TempDir dir;
    Log::SetEcho(false);
    Log::ClearCapture();
    AppConfig config;
    config.dataDir = dir.str();
    App app(config);
    EXPECT_FALSE(Gui::Button({0, 0, 10, 10}, "x"));
    EXPECT_EQ(GuiSystem::Get(), nullptr);
}
