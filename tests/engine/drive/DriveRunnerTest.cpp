/*
 * Plays scripts against a real app with two small scenes and checks how the runner finds targets,
 * times its input and reports failures. A script goes through the parser and then to a runner that
 * steps the app's frames; the scenes' script component and widgets answer with log lines, settings
 * and label text, which later steps read back. The app outlives a single run, so scene, settings
 * and log carry over between runs in one test. Frames run at 60 a second on a 1280 by 720 screen,
 * and the expected numbers are derived from that.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/drive/DriveParser.h"
#include "engine/drive/DriveRunner.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiSystem.h"
#include "engine/platform/GameServices.h"
#include "engine/render/Camera.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystems.h"
#include "engine/ui/WidgetFactory.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// The menu's script: Escape quits, a GUI button logs, the "Shoot" button counts the frames it is
// held into the "Power" label, and a press anywhere logs where it was.
class MenuScript : public Behaviour {
public:
    // Both stay empty in the Game scene, which has neither widget, so OnFrame tests them before
    // use.
    Ref<Button> shoot;
    Ref<Text> power;
    int heldFrames = 0;
    Vec2 touchTravel{0.0f};
    void OnFrame() override {
        Input* in = Input::Get();
        if (in->firstTouchMoved()) touchTravel += in->firstTouchDelta();
        if (in->GetKeyDown(Key::Escape)) {
            Log::Info("Escape pressed");
            app().Quit();
        }
        if (in->pointerDown()) {
            Vec2 p = in->pointerPosition();
            Log::Info("pointer down at " + std::to_string(int(p.x)) + " " +
                      std::to_string(int(p.y)));
        }
        // Counted before the label is written, so the label already includes the current frame.
        if (shoot && shoot->pressed()) ++heldFrames;
        if (power) power->text = std::to_string(heldFrames);
    }
    void OnGui() override {
        if (Gui::Button({50, 100, 70, 70}, "small")) Log::Info("small pressed");
    }
};

void BuildMenu(Scene& scene) {
    Entity& canvas = widgets::CreateCanvas(scene, "Canvas");
    Entity& play =
        widgets::CreateButton(canvas.transform(), "Play", "Play", Vec2(0, 100), Vec2(200, 80));
    // The load is only requested here; the new scene is active from the next frame.
    play.GetComponent<Button>()->onClick.Add([] { app().LoadScene("Game"); });
    Entity& shoot = widgets::CreateButton(canvas.transform(), "Shoot", "Shoot", Vec2(400, -200),
                                          Vec2(120, 120));
    widgets::CreateText(canvas.transform(), "Title", "Topple Menu", Vec2(0, 250), Vec2(400, 60));
    Entity& power =
        widgets::CreateText(canvas.transform(), "Power", "", Vec2(0, -300), Vec2(100, 40));
    Entity& sound = widgets::CreateImage(canvas.transform(), "Sound", Vec2(-400, 0), Vec2(60, 60));
    // The first tap writes 0, so the toggle starts switched on, and the setting is absent until
    // then.
    sound.AddComponent<Toggle>().onValueChanged.Add(
        [](bool on) { app().settings().SetInt("Sound", on ? 1 : 0); });
    widgets::CreatePanel(canvas.transform(), "Hidden Panel", Vec2(0.0f), Vec2(10, 10))
        .SetActive(false);
    widgets::CreateTextField(canvas.transform(), "Name", "Your name", Vec2(400, 200),
                             Vec2(300, 60));

    // The content is three views wide, 2160 to 720, which leaves room to scroll sideways.
    Entity& view = widgets::CreateImage(canvas.transform(), "Pages", Vec2(0, -100), Vec2(720, 100));
    Entity& content =
        widgets::CreatePanel(view.transform(), "PagesContent", Vec2(0.0f), Vec2(2160, 100));
    auto& scroll = view.AddComponent<ScrollRect>();
    scroll.content = content.GetComponent<RectTransform>();
    scroll.vertical = false;
    // Without inertia the content stops where the drag ends, so its position can be compared
    // exactly.
    scroll.inertia = false;

    auto& script = scene.CreateEntity("Menu Script").AddComponent<MenuScript>();
    script.shoot = shoot.GetComponent<Button>();
    script.power = power.GetComponent<Text>();
}

void BuildGame(Scene& scene) {
    Entity& cam = scene.CreateEntity("Main Camera");
    cam.AddComponent<Camera>();
    // The camera looks along +z from -10: Target at the origin lands in the middle of the screen,
    // and Behind at -20 lies at its back.
    cam.transform().SetPosition(Vec3(0, 0, -10));
    scene.CreateEntity("Target");
    scene.CreateEntity("Behind").transform().SetPosition(Vec3(0, 0, -20));
    scene.CreateEntity("Script").AddComponent<MenuScript>();
}

}  // namespace

// An app with input, widgets and the GUI, the two scenes above, and the menu loading.
struct DriveHarness {
    // The systems and both scenes are registered before the first load. Scenes are numbered in the
    // order they are added, which makes Menu scene 0 and Game scene 1.
    DriveHarness() {
        Log::SetEcho(false);
        Log::ClearCapture();
        AppConfig config;
        config.dataDir = dir.str();
        app = std::make_unique<App>(config);
        AddInputAndUiSystems(*app);
        AddGuiSystem(*app);
        app->AddScene("Menu", BuildMenu);
        app->AddScene("Game", BuildGame);
        app->LoadScene(0);
    }
    // Each call uses a new runner on the same app and replaces the dumps of the call before. A
    // script that does not parse fails the test and returns an empty result; an ASSERT cannot be
    // used, as it needs a function returning void.
    DriveResult Run(const std::string& text) {
        std::vector<std::string> errors;
        auto script = ParseDriveScript(text, "t.drive", errors);
        EXPECT_TRUE(script) << (errors.empty() ? "" : errors[0]);
        if (!script) return {};
        std::ostringstream out;
        DriveResult r = DriveRunner(*app, out).Run(*script);
        dumps = out.str();
        return r;
    }

    // Declared before app, so it is destroyed after it: the app's data folder outlives the app.
    tests::support::TempDir dir;
    std::unique_ptr<App> app;
    std::string dumps;
};

class DriveRunnerTest : public ::testing::Test {
protected:
    DriveResult Run(const std::string& text) { return h->Run(text); }

    // Must come first: app and dumps below are initialised from it.
    std::unique_ptr<DriveHarness> h = std::make_unique<DriveHarness>();
    App* app = h->app.get();
    std::string& dumps = h->dumps;
};

TEST_F(DriveRunnerTest, TapsWidgetsGuiButtonsAndEntitiesAndChecksTheResults) {
    // All 14 lines are steps. The last two tap an entity, not a widget: Target is projected to the
    // screen centre, 640 360, and the press is logged there.
    DriveResult r =
        Run("expect-scene Menu\n"
            "expect-text Title \"Topple Menu\"\n"
            "expect-text Play Play\n"  // a button's label is its child's text
            "expect-inactive \"Hidden Panel\"\n"
            "tap Sound\n"
            "expect-setting Sound 0\n"
            "tap small\n"
            "expect-log \"small pressed\"\n"
            "tap Play\n"
            "expect-scene Menu\n"  // the load shows from the next frame
            "frames 1\n"
            "expect-scene Game\n"
            "tap Target\n"
            "expect-log \"pointer down at 640 360\"\n");
    EXPECT_TRUE(r.passed) << r.message;
    EXPECT_EQ(r.stepsRun, 14);
}

// A script meets an overlay as a player does: the game under it takes no touch, and its own
// buttons are tapped by their labels.
TEST_F(DriveRunnerTest, AnOverlayTakesTheTapsUntilItsCloseButtonIsTapped) {
    GameServices& services = GameServices::Of(*app);
    services.SignIn("player");
    services.ShowAchievementsUI();
    // Two taps after the close turn the sound off and on again; a third that got through the
    // overlay would leave it off.
    DriveResult r =
        Run("tap Sound\nexpect-setting Sound \"\"\ntap Close\ntap Sound\ntap Sound\n"
            "expect-setting Sound 1\n");
    EXPECT_TRUE(r.passed) << r.message;
    EXPECT_FALSE(services.overlay().visible());
}

TEST_F(DriveRunnerTest, AnUnmetExpectationStopsTheScriptAtItsLine) {
    struct Case {
        const char* script;
        int line;
        const char* says;
    } cases[] = {
        {"frames 1\nexpect-scene Game\ndump\n", 2,
         "t.drive:2: expect-scene Game: the active scene is \"Menu\""},
        {"tap Play\nexpect-scene Game\n", 2,
         "(a scene load is pending: it takes effect on the next frame)"},
        {"expect-active \"Hidden Panel\"\n", 1, "\"Hidden Panel\" is inactive"},
        {"expect-active Nobody\n", 1, "no entity is named \"Nobody\""},
        {"expect-inactive Play\n", 1, "\"Play\" is active"},
        {"expect-text Title Topple\n", 1, "\"Title\" shows \"Topple Menu\""},
        {"expect-text Pages x\n", 1, "\"Pages\" has no text label"},
        {"expect-log \"never said\"\n", 1, "no log line contains \"never said\""},
        {"expect-setting Level1 1\n", 1, "the setting \"Level1\" is absent"},
        {"tap Nobody\n", 1, "no widget, GUI button or entity is named \"Nobody\""},
        {"tap \"Hidden Panel\"\n", 1, "\"Hidden Panel\" is inactive"},
        {"tap \"Menu Script\"\n", 1, "no active \"Main Camera\""},
        {"release Play\n", 1, "the pointer is not pressed"},
        {"press Play\npress Play\n", 2, "the pointer is already pressed"},
        {"key Escape\nframes 1\n", 2, "the app has quit before this step"},
        {"tap Play\nframes 1\nkey Escape\nexpect-scene Game\n", 4,
         "the app has quit before this step"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        DriveHarness fresh;  // each case on a new app
        DriveResult r = fresh.Run(c.script);
        EXPECT_FALSE(r.passed);
        EXPECT_EQ(r.failedLine, c.line);
        EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
        // The first case has a dump after its failing step; output here would mean that the runner
        // went on.
        EXPECT_EQ(fresh.dumps, "");  // nothing after the failure ran
    }
}

TEST_F(DriveRunnerTest, EntitiesBehindTheCameraCannotBeTapped) {
    // The frame between the taps lets Game replace Menu; before it no entity Behind exists.
    DriveResult r = Run("tap Play\nframes 1\ntap Behind\n");
    EXPECT_FALSE(r.passed);
    EXPECT_NE(r.message.find("\"Behind\" is behind the main camera"), std::string::npos)
        << r.message;
}

TEST_F(DriveRunnerTest, HoldKeepsThePointerDownForItsSeconds) {
    // 0.5 s at 60 frames a second: down for 30 frames, released in the next.
    DriveResult r = Run("hold Shoot 0.5\nexpect-text Power 30\n");
    EXPECT_TRUE(r.passed) << r.message;
    EXPECT_FALSE(app->Find("Shoot")->GetComponent<Button>()->pressed());
}

TEST_F(DriveRunnerTest, ASecondFingerPressesWhileTheFirstHolds) {
    // Shoot held by the first finger through 1 + 4 + 2 + 2 + 1 frames while the second finger
    // turns the sound off and on again: both act, and the hold is not cut short.
    DriveResult r =
        Run("press Shoot\nframes 4\ntap Sound finger=2\nexpect-setting Sound 0\n"
            "tap Sound finger=2\nexpect-setting Sound 1\nframes 1\nexpect-text Power 10\n"
            "release Shoot\nexpect-text Power 10\n");
    // The sum is 10 because a press takes one frame and a tap two. The release adds none: the
    // button is no longer pressed in its frame.
    EXPECT_TRUE(r.passed) << r.message;
    r = Run("release Sound finger=3\n");
    EXPECT_NE(r.message.find("finger 3 is not pressed"), std::string::npos) << r.message;
    r = Run("press Shoot finger=2\npress Sound finger=2\n");
    EXPECT_NE(r.message.find("finger 2 is already pressed"), std::string::npos) << r.message;
}

TEST_F(DriveRunnerTest, DragMovesTheFingerAcrossTheScreen) {
    // The pages view sits 100 units below the centre: y = 260 pixels from the bottom.
    DriveResult r = Run("drag 640 260 440 260 0.25\n");
    EXPECT_TRUE(r.passed) << r.message;
    // 440 - 640 gives -200, as a pixel is a canvas unit at this size. The vertical part stays 0.
    EXPECT_EQ(app->Find("PagesContent")->GetComponent<RectTransform>()->anchoredPosition,
              Vec2(-200.0f, 0.0f));
}

TEST_F(DriveRunnerTest, TypeWritesIntoTheFocusedTextField) {
    // Nothing has been tapped yet, so no field has the focus; the next run taps Name first.
    DriveResult r = Run("type early\n");
    EXPECT_FALSE(r.passed);
    EXPECT_NE(r.message.find("no text field has the focus"), std::string::npos) << r.message;

    // The two escaped bytes are one UTF-8 character. Typed text is appended, so "zt" goes after
    // it, and Backspace takes off the t alone.
    r =
        Run("tap Name\n"
            "type \"Zeynep \xC3\xB6\"\n"
            "type zt\n"
            "key Backspace\n"
            "expect-text Name \"Zeynep \xC3\xB6z\"\n");
    EXPECT_TRUE(r.passed) << r.message;
}

TEST_F(DriveRunnerTest, WaitCountsGameTime) {
    app->StepFrame();
    // At half speed 1 s of game time needs 2 s of frames, 120 at 60 a second.
    app->time().timeScale = 0.5f;
    uint64_t before = app->time().frameCount;
    DriveResult r = Run("wait 1\n");
    EXPECT_TRUE(r.passed) << r.message;
    EXPECT_EQ(app->time().frameCount - before, 120u);

    // With time stopped the wait could never end, so the runner must give up. The step before it
    // still succeeds, as it counts frames and not time.
    app->time().timeScale = 0.0f;
    r = Run("frames 2\nwait 1\n");
    EXPECT_FALSE(r.passed);
    EXPECT_EQ(r.failedLine, 2);
    EXPECT_NE(r.message.find("game time did not reach the end of the wait"), std::string::npos)
        << r.message;
}

TEST_F(DriveRunnerTest, WaitLogStepsFramesUntilALineArrivesInRealTime) {
    // A line written by another thread, as the HTTP worker's results are, a little later.
    std::thread writer([] {
        // The delay lets the wait begin before the line arrives, so the runner has to step frames
        // meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        Log::Info("uploaded at last");
    });
    const uint64_t before = app->time().frameCount;
    DriveResult r = Run("wait-log \"at last\" 10\n");
    // Joined before the checks; a thread destroyed while joinable ends the program.
    writer.join();
    EXPECT_TRUE(r.passed) << r.message;
    EXPECT_GT(app->time().frameCount, before);

    r = Run("wait-log \"never written\" 0.05\n");
    EXPECT_FALSE(r.passed);
    EXPECT_NE(r.message.find("no log line contained \"never written\" within 0.05 seconds"),
              std::string::npos)
        << r.message;
}

TEST_F(DriveRunnerTest, SettingsMatchTheirValueWhateverTheirType) {
    Settings& s = app->settings();
    s.SetInt("Level1", 1);
    s.SetInt("Zero", 0);
    s.SetFloat("Volume", 0.25f);
    s.SetString("Building0", "My House");
    // An absent key matches both 0 and the empty string, while a stored 1 does not match the empty
    // string. Strings match whole: My is not enough for My House.
    struct Case {
        const char* line;
        bool passes;
    } cases[] = {
        {"expect-setting Level1 1", true},      {"expect-setting Level1 2", false},
        {"expect-setting Zero 0", true},        {"expect-setting Absent 0", true},
        {"expect-setting Absent \"\"", true},   {"expect-setting Volume 0.25", true},
        {"expect-setting Volume 0.5", false},   {"expect-setting Building0 \"My House\"", true},
        {"expect-setting Building0 My", false}, {"expect-setting Level1 \"\"", false},
    };
    for (const Case& c : cases) {
        DriveResult r = Run(c.line);
        EXPECT_EQ(r.passed, c.passes) << c.line << ": " << r.message;
    }
    EXPECT_NE(Run("expect-setting Building0 My").message.find("holds \"My House\""),
              std::string::npos);
    EXPECT_NE(Run("expect-setting Level1 2").message.find("holds 1"), std::string::npos);
}

TEST_F(DriveRunnerTest, DumpPrintsOneJsonSnapshotALine) {
    Log::Info("hello from the test");
    DriveResult r = Run("dump\ntap Play\nframes 1\ndump\n");
    ASSERT_TRUE(r.passed) << r.message;
    // Two dumps must give exactly two lines, so the third getline has to fail.
    std::istringstream lines(dumps);
    std::string first, second, rest;
    ASSERT_TRUE(std::getline(lines, first));
    ASSERT_TRUE(std::getline(lines, second));
    EXPECT_FALSE(std::getline(lines, rest));
    auto menu = nlohmann::json::parse(first);
    EXPECT_EQ(menu["scene"], "Menu");
    EXPECT_EQ(menu["sceneIndex"], 0);
    bool sawPlay = false, sawHidden = false;
    // Inactive entities are listed too, with active set to false; the flags guard against a list
    // that lacks these names.
    for (const auto& e : menu["entities"]) {
        if (e["name"] == "Play") {
            sawPlay = true;
            EXPECT_EQ(e["active"], true);
            EXPECT_EQ(e["tag"], "Untagged");
            // Left, bottom, width and height in pixels: the centre is 640 and 360 + 100 = 460,
            // less half of 200 and of 80.
            EXPECT_EQ(e["rect"], nlohmann::json::parse("[540.0, 420.0, 200.0, 80.0]"));
        }
        if (e["name"] == "Hidden Panel") sawHidden = e["active"] == false;
    }
    EXPECT_TRUE(sawPlay);
    EXPECT_TRUE(sawHidden);
    bool logged = false;
    for (const auto& l : menu["log"])
        logged = logged || (l["text"] == "hello from the test" && l["level"] == "info");
    EXPECT_TRUE(logged) << first;

    auto game = nlohmann::json::parse(second);
    EXPECT_EQ(game["scene"], "Game");
    EXPECT_EQ(game["sceneIndex"], 1);
    for (const auto& e : game["entities"]) {
        if (e["name"] == "Main Camera") {
            EXPECT_EQ(e["position"], nlohmann::json::parse("[0.0, 0.0, -10.0]"));
        }
    }
}

TEST_F(DriveRunnerTest, AGameThatQuitsOnTheLastStepEndsTheRunWell) {
    // Quitting fails a script only when a step follows it; as the last step it leaves the run
    // passed.
    DriveResult r = Run("expect-scene Menu\nkey Escape\n");
    EXPECT_TRUE(r.passed) << r.message;
    EXPECT_FALSE(app->running());
    EXPECT_TRUE(Log::Contains("Escape pressed"));
}
