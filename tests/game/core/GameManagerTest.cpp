/*
 * Runs the game manager over a build list of mostly empty scenes and checks scene changes, the
 * advertisement counter, stored choices and the single-instance rules of its base. The Manager
 * fixture loads the start scene, which creates the manager, and lets it move on to the menu before
 * a test begins. Scene loads take effect in a later frame, so the tests step the app between
 * requesting a scene and reading it. The ManagerLookup tests build their managers themselves, to
 * cover lookup, temporary creation and refusal of a second instance.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "GameTest.h"
#include "engine/platform/AdClient.h"
#include "game/core/Constants.h"

using namespace game;

namespace {
// The build list with empty stand-ins for every scene but the start scene.
void RegisterScenes(engine::App& app) {
    // The order of these calls sets the build indices: Start is 0, Menu 1, SelectLevel 2 and
    // Level1 3. Level n therefore has index n + 2, which is why index 5 opens Level3 and Level25
    // sits at 27.
    app.AddScene("Start", [](engine::Scene& s) {
        s.CreateEntity("GameManager").AddComponent<GameManager>();
    });
    app.AddScene("Menu", [](engine::Scene&) {});
    app.AddScene("SelectLevel", [](engine::Scene&) {});
    for (int n = 1; n <= Constants::LEVEL_COUNT; ++n)
        app.AddScene("Level" + std::to_string(n), [](engine::Scene&) {});
}

// A file that cannot be opened gives an empty string, so a search in it fails the test instead of
// crashing it.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    return {std::istreambuf_iterator<char>(in), {}};
}
}  // namespace

class Manager : public GameTest {
protected:
    Manager() {
        // Set before the scene loads, so that it is in place when the manager requests its first
        // advertisement.
        engine::AdClient::Of(*app).SetLoadDelay(0.05);
        RegisterScenes(*app);
        app->LoadScene(0);
        app->RunFrames(3);
        gm = GameManager::Instance();
    }
    int ShownAds() { return engine::AdClient::Of(*app).adsShown(); }
    void CloseAd() {
        engine::AdClient::Of(*app).overlay().Close();
        app->RunFrames(10);  // the renewal loads a fresh advertisement
    }
    GameManager* gm = nullptr;
};

TEST_F(Manager, AFreshStartOpensTheMenuAndLogsTheFirstProgress) {
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(app->activeScene().name(), "Menu");
    EXPECT_EQ(gm->currentLevelIndex, 1);
    EXPECT_EQ(gm->GameState, GameState::Menu);
    EXPECT_EQ(gm->controllerType, ControllerType::Analog);
    EXPECT_EQ(gm->unlockedLevelCount, 0);
    EXPECT_NE(gm->adManager.get(), nullptr);
    std::string analytics = ReadFile(dir.path() / "analytics.jsonl");
    EXPECT_NE(analytics.find("\"event\":\"GameProgress\""), std::string::npos) << analytics;
    EXPECT_NE(analytics.find("\"Level\":1"), std::string::npos) << analytics;
    EXPECT_FALSE(engine::Log::Contains("No instance of GameManager")) << "the start scene holds it";
    // Further frames must not repeat the start-up step that opened the menu.
    app->RunFrames(5);
    EXPECT_EQ(app->activeScene().name(), "Menu") << "the first frame runs once per run";
}

TEST_F(Manager, EveryFourthEndingAsksForAnAdvertisement) {
    // The advertisement has to be ready before the fourth ending, because a request to show one
    // that is still loading is dropped.
    app->RunFrames(10);  // the first advertisement has loaded
    gm->OnLevelSuccess.Invoke();
    gm->OnLevelFail.Invoke();
    // Returning to the menu counts as an ending too, so the counter stands at three here and the
    // next failure is the fourth.
    gm->ReturnToMenu();
    EXPECT_EQ(ShownAds(), 0);
    gm->OnLevelFail.Invoke();
    EXPECT_EQ(ShownAds(), 1);
    EXPECT_EQ(gm->playedLevelCountBeforeAd, 0);
    CloseAd();
    gm->OnLevelSuccess.Invoke();
    EXPECT_EQ(ShownAds(), 1) << "a fifth ending alone shows nothing";
    EXPECT_EQ(gm->playedLevelCountBeforeAd, 1);
}

// The win adds one and the return to the menu adds another, so a single round moves the counter
// from 0 to 2.
TEST_F(Manager, AWinLeftThroughTheMenuButtonCountsTwice) {
    gm->LoadLevel(3);
    app->StepFrame();
    gm->OnLevelSuccess.Invoke();
    gm->ReturnToMenu();
    EXPECT_EQ(gm->playedLevelCountBeforeAd, 2);
    app->StepFrame();
    EXPECT_EQ(app->activeScene().buildIndex(), Constants::MENU_INDEX);
}

TEST_F(Manager, LoadsByIndexNextRestartAndMenu) {
    gm->LoadLevel(5);
    app->StepFrame();
    EXPECT_EQ(app->activeScene().name(), "Level3");
    gm->LoadNextLevel();
    app->StepFrame();
    EXPECT_EQ(app->activeScene().buildIndex(), 6);
    EXPECT_NE(ReadFile(dir.path() / "analytics.jsonl").find("\"Level\":6"), std::string::npos);

    int counter = gm->playedLevelCountBeforeAd;
    // Set to Playing first, so that the change back to Menu can be seen to come from RestartLevel.
    gm->GameState = GameState::Playing;
    gm->RestartLevel();
    EXPECT_EQ(gm->GameState, GameState::Menu);
    app->StepFrame();
    EXPECT_EQ(app->activeScene().buildIndex(), 6);
    EXPECT_EQ(gm->currentLevelIndex, 6);
    // A restart is not an ending: it leaves both the level index and the advertisement counter as
    // they were.
    EXPECT_EQ(gm->playedLevelCountBeforeAd, counter);

    gm->ReturnToMenu();
    // The index changes at once, before the menu has loaded. LoadNextLevel therefore counts on
    // from 1 to 2, and its request for SelectLevel replaces the pending one for the menu.
    EXPECT_EQ(gm->currentLevelIndex, 1);
    gm->LoadNextLevel();
    app->StepFrame();
    EXPECT_EQ(app->activeScene().name(), "SelectLevel");
}

TEST_F(Manager, NextAfterTheLastLevelIsTheMenu) {
    gm->LoadLevel(Constants::LAST_LEVEL_INDEX);
    app->StepFrame();
    EXPECT_EQ(app->activeScene().name(), "Level25");
    gm->LoadNextLevel();
    app->StepFrame();
    EXPECT_EQ(app->activeScene().name(), "Menu");
    EXPECT_EQ(gm->currentLevelIndex, Constants::MENU_INDEX);
    // Index 27 + 1 = 28 has no scene. The manager notices this itself and falls back to the menu
    // with a warning, so the engine's own error about the build list does not appear.
    EXPECT_TRUE(
        engine::Log::Contains(engine::LogLevel::Warning, "There is no scene with build index 28"));
    EXPECT_FALSE(engine::Log::Contains(engine::LogLevel::Error, "is not in the build list"));
}

// Each choice writes both keys, so exactly one of them holds 1 after a change in either direction.
TEST_F(Manager, TheControlChoiceIsStored) {
    gm->SetController(ControllerType::Joystick);
    EXPECT_EQ(app->settings().GetInt("JoystickToggle"), 1);
    EXPECT_EQ(app->settings().GetInt("AnalogToggle"), 0);
    EXPECT_EQ(gm->Controller(), ControllerType::Joystick);
    gm->SetController(ControllerType::Analog);
    EXPECT_EQ(app->settings().GetInt("JoystickToggle"), 0);
    EXPECT_EQ(app->settings().GetInt("AnalogToggle"), 1);
}

TEST_F(Manager, ItsCallbacksStaySafeOnceItIsGone) {
    // The copy carries the manager's own listeners, so invoking it later calls them after their
    // owner has been destroyed.
    engine::Event<> success = gm->OnLevelSuccess;  // a copy that outlives the manager
    app->Destroy(gm->entity());
    // Lets the destruction take effect before the callbacks run.
    app->StepFrame();
    success.Invoke();
    EXPECT_EQ(GameManager::m_Instance.get(), nullptr);
}

namespace {
// A manager with its own creation step that does not survive scene loads.
struct Counted : MonoManager<Counted> {
    static constexpr const char* kClassName = "Counted";
    // Static, so that it counts across instances, including ones already destroyed.
    inline static int inits = 0;
    // Left empty so that the base's creation step, which refuses a second instance, does not run
    // for this type.
    void OnCreate() override {}
    void Init() override { ++inits; }
};
// A manager that uses the base's creation step.
struct Plain : MonoManager<Plain> {
    static constexpr const char* kClassName = "Plain";
};
}  // namespace

using ManagerLookup = GameTest;

TEST_F(ManagerLookup, ATemporaryInstanceIsMadeOnceAndInitialisedOnce) {
    // The class state is static and outlives a single test, so each lookup test clears it first;
    // the counter is separate and needs its own reset.
    Counted::ResetClassState();
    Counted::inits = 0;
    Counted* first = Counted::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning,
                                      "No instance of Counted, a temporary one is created."));
    EXPECT_EQ(app->Find("Temp Instance of Counted"), &first->entity());
    // Cleared so that the empty log checked below proves the second lookup silent.
    engine::Log::ClearCapture();
    EXPECT_EQ(Counted::Instance(), first);
    EXPECT_EQ(Counted::inits, 1);
    EXPECT_TRUE(Counted::isTemporaryInstance);
    EXPECT_TRUE(engine::Log::Captured().empty());

    // A scene load destroys a manager that does not survive; the next scene's one is found.
    app->AddScene("Next",
                  [](engine::Scene& s) { s.CreateEntity("Local").AddComponent<Counted>(); });
    app->LoadScene(0);
    app->StepFrame();
    Counted* second = Counted::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->entity().name(), "Local");
    // Still 1: looking up a manager that the scene already holds does not call Init, unlike
    // creating a temporary one.
    EXPECT_EQ(Counted::inits, 1);
}

TEST_F(ManagerLookup, TheBaseCreationStepRefusesASecondInstance) {
    Plain::ResetClassState();
    engine::Entity& a = app->CreateEntity("A");
    Plain& first = a.AddComponent<Plain>();
    EXPECT_EQ(Plain::Instance(), &first);
    engine::Entity& b = app->CreateEntity("B");
    b.AddComponent<Plain>();
    EXPECT_TRUE(engine::Log::Contains(
        engine::LogLevel::Error, "Another instance of Plain is already exist! Destroying self..."));
    // The refused component is gone as soon as AddComponent returns, so the reference it gives
    // back must not be used.
    EXPECT_EQ(b.GetComponent<Plain>(), nullptr);
    // A frame runs so that a pending destruction of the entity would show.
    app->StepFrame();
    EXPECT_EQ(app->Find("B"), &b) << "only the component goes";
}

TEST_F(ManagerLookup, StoredUnlockedLevelCountIsReadAtCreation) {
    // Stored before the component is added, because the count is read during creation and no frame
    // runs here.
    app->settings().SetInt("unlockedLevelCount", 7);
    GameManager& gm = app->CreateEntity("GM").AddComponent<GameManager>();
    EXPECT_EQ(gm.unlockedLevelCount, 7);
}
