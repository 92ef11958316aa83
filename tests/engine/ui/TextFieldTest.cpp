/*
 * Types into text fields through scripted input and checks focus, length limit, editing keys and
 * change callbacks, then whether the pointer counts as over the UI. The constructor adds the
 * input, UI and GUI systems before making the finger, which needs the input system, and the
 * scene's builder fills in the two field pointers. Text and keys go to the field that has the
 * focus, so most tests tap one first. The helpers queue input and step a frame to deliver it.
 */
#include "engine/ui/TextField.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/gui/Gui.h"
#include "engine/gui/GuiSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/setup/PointerOverUi.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystems.h"
#include "engine/ui/WidgetFactory.h"
#include "support/AppTest.h"

namespace {

using engine::Vec2;

class GuiCorner : public engine::Behaviour {
public:
    // GUI coordinates start at the top left with y going down, while pointer positions count up
    // from the bottom.
    void OnGui() override { engine::Gui::Button({0, 0, 100, 50}, "corner"); }
};

// Two fields and a button on a canvas, and a GUI button in the top-left corner.
class TextFieldTest : public tests::support::AppTest {
protected:
    TextFieldTest() {
        engine::AddInputAndUiSystems(*app);
        engine::AddGuiSystem(*app);
        finger = std::make_unique<engine::ScriptedInput>(*app->GetSystem<engine::Input>());
        app->AddScene("Form", [this](engine::Scene& scene) {
            auto& canvas = engine::widgets::CreateCanvas(scene, "Canvas");
            auto& t = canvas.transform();
            name = engine::widgets::CreateTextField(t, "Name", "Your name", Vec2(0, 100),
                                                    Vec2(300, 60))
                       .GetComponent<engine::TextField>();
            // Short enough for the tests to reach the limit with a few letters.
            name->maxLength = 5;
            other = engine::widgets::CreateTextField(t, "Other", "", Vec2(0, -100), Vec2(300, 60))
                        .GetComponent<engine::TextField>();
            engine::widgets::CreateButton(t, "Ok", "Ok", Vec2(400, 0), Vec2(100, 60));
            scene.CreateEntity("Gui").AddComponent<GuiCorner>();
        });
        app->LoadScene(0);
        app->StepFrame();
    }

    Vec2 Centre(engine::TextField* f) {
        return f->GetComponent<engine::RectTransform>()->WorldCenter();
    }
    // Press and release come in separate frames, so the UI sees both.
    void Tap(Vec2 p) {
        finger->Press(p);
        app->StepFrame();
        finger->Release(p);
        app->StepFrame();
    }
    void Type(const std::string& text) {
        finger->Type(text);
        app->StepFrame();
    }
    // Inside the fixture this method hides the engine's type of the same name, hence the qualified
    // engine::Key in its parameter and in the tests.
    void Key(engine::Key k) {
        finger->KeyDown(k);
        app->StepFrame();
        finger->KeyUp(k);
        app->StepFrame();
    }

    std::unique_ptr<engine::ScriptedInput> finger;
    engine::TextField* name = nullptr;
    engine::TextField* other = nullptr;
};

TEST_F(TextFieldTest, TypingReachesOnlyTheFocusedFieldUpToItsLength) {
    // Nothing has the focus yet, so this text is dropped and not kept for the field focused later.
    Type("lost");
    EXPECT_EQ(name->text(), "");
    EXPECT_EQ(engine::TextField::Focused(), nullptr);

    Tap(Centre(name));
    ASSERT_TRUE(name->focused());
    EXPECT_TRUE(name->caretVisible());
    // The placeholder gives way as soon as the field has the focus, even while the text is still
    // empty.
    EXPECT_FALSE(name->placeholder->entity().activeSelf());
    Type("Ağaç\n");  // the line break is no text for a one-line field
    // Four of the five places are taken, so the k fits and the rest is cut.
    Type("kayın");
    EXPECT_EQ(name->text(), "Ağaçk");  // five code points, not five bytes
    EXPECT_EQ(name->textComponent->text, "Ağaçk");
    EXPECT_EQ(other->text(), "");
}

TEST_F(TextFieldTest, BackspaceTakesACodePointAndReturnEndsTheEditing) {
    std::vector<std::string> ended;
    name->onEndEdit.Add([&](const std::string& t) { ended.push_back(t); });
    Tap(Centre(name));
    Type("ağ");
    // The last letter is two bytes long in UTF-8; removing a single byte would leave a broken
    // character.
    Key(engine::Key::Backspace);
    EXPECT_EQ(name->text(), "a");
    Key(engine::Key::Backspace);
    Key(engine::Key::Backspace);  // nothing left to take
    EXPECT_EQ(name->text(), "");
    Type("ok");
    Key(engine::Key::Return);
    // The callback ran once, with the final text, although several edits came before it.
    EXPECT_EQ(ended, std::vector<std::string>{"ok"});
    EXPECT_FALSE(name->focused());
    Type("!");
    EXPECT_EQ(name->text(), "ok");
}

TEST_F(TextFieldTest, KeysPressedWithinOneFrameApplyInTheOrderTheyCame) {
    // A slow frame gathers a burst of typing: every Backspace counts, each where it came.
    Tap(Centre(name));
    finger->Type("abc");
    for (int i = 0; i < 2; ++i) {
        finger->KeyDown(engine::Key::Backspace);
        finger->KeyUp(engine::Key::Backspace);
    }
    // The two Backspaces leave "a", then "xy" follows. Applying all text before the keys would
    // give "abc" instead.
    finger->Type("xy");
    app->StepFrame();
    EXPECT_EQ(name->text(), "axy");
}

TEST_F(TextFieldTest, APressElsewhereOrOnAnotherFieldTakesTheFocusAway) {
    Tap(Centre(name));
    Tap(Centre(other));
    EXPECT_FALSE(name->focused());
    EXPECT_TRUE(other->focused());
    Tap(Vec2(100, 300));  // bare screen
    EXPECT_EQ(engine::TextField::Focused(), nullptr);
    // The placeholder comes back because the field is empty and no longer focused.
    EXPECT_TRUE(name->placeholder->entity().activeSelf());

    Tap(Centre(name));
    name->entity().SetActive(false);  // a panel closing under the typing
    // The focus is gone right after SetActive, with no frame in between.
    EXPECT_EQ(engine::TextField::Focused(), nullptr);
}

TEST_F(TextFieldTest, SetTextKeepsTheLimitAndTellsOnlyOfChanges) {
    int changes = 0;
    name->onValueChanged.Add([&](const std::string&) { ++changes; });
    name->SetText("Bridge of stone");
    EXPECT_EQ(name->text(), "Bridg");
    name->SetText("Bridge");  // cut to the same text
    // The first call changed the text to "Bridg"; the second was cut to that same text, so it
    // raised no callback.
    EXPECT_EQ(changes, 1);
}

TEST_F(TextFieldTest, ThePointerIsOverUiOnWidgetsAndGuiButtonsOnly) {
    // Needed to turn the GUI button's place into pointer coordinates: it covers y from h - 50 to
    // h, so h - 25 is inside and h - 60 is 10 pixels below it.
    const int h = app->screen().height;
    struct Case {
        const char* where;
        Vec2 point;
        bool over;
    } cases[] = {
        {"a text field", Centre(name), true},
        {"a button", app->Find("Ok")->GetComponent<engine::RectTransform>()->WorldCenter(), true},
        {"the GUI button", Vec2(50, float(h) - 25), true},
        {"bare screen", Vec2(900, 600), false},
        {"just below the GUI button", Vec2(50, float(h) - 60), false},
    };
    for (const Case& c : cases) {
        // The finger moves without pressing, so hovering alone decides the answer; the frame
        // delivers the new position before the query.
        finger->MoveTo(c.point);
        app->StepFrame();
        EXPECT_EQ(engine::IsPointerOverUi(*app), c.over) << c.where;
    }
}

}  // namespace
