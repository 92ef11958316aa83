/*
 * Checks the level-select map from stored progress flags to the buttons, pages and scenes that
 * follow from them. Most tests store flags, go through the start scene and menu to the real map,
 * then inspect or tap its buttons. Two tests build a bare map scene instead, to see what happens
 * without levels or without a template. The star tests at the end work on hand-built containers,
 * since the real map passes no stars.
 */
#include <gtest/gtest.h>

#include <set>

#include "MenuTest.h"
#include "engine/ui/Button.h"
#include "engine/ui/WidgetFactory.h"
#include "game/menu/LevelButton.h"
#include "game/menu/LevelButtonContent.h"
#include "game/menu/LevelButtonStarContainer.h"
#include "game/menu/ScrollSnapRect.h"

using namespace game;

namespace {

// One set of stored flags with the level numbers expected to be unlocked and focused. Levels in
// neither set must show as locked.
struct MapCase {
    const char* name;
    std::vector<std::pair<int, int>> stored;  // level, value
    std::set<int> unlocked;
    std::set<int> focused;
};

class LevelMap : public MenuTest {
protected:
    // Opens the real level-select scene with these flags stored.
    void OpenMap(const std::vector<std::pair<int, int>>& stored) {
        // Stored before the run starts, so the flags are in place when the map builds its buttons.
        for (auto [level, value] : stored)
            app->settings().SetInt("Level" + std::to_string(level), value);
        StartRun();
        GameManager::Instance()->LoadLevel(Constants::LEVEL_SELECT_INDEX);
        ASSERT_TRUE(ReachScene(Constants::LEVEL_SELECT_INDEX));
        app->RunFrames(2);
        map = app->FindFirst<LevelButtonContent>();
        // A fatal check ends just this helper, not the test that called it. Callers wrap the call
        // in ASSERT_NO_FATAL_FAILURE, or they would go on with a null map.
        ASSERT_NE(map, nullptr);
    }
    // Levels count from 1 and the list from 0, so level 25 is element 24. A level outside the map
    // makes at() throw.
    LevelButton& Button(int level) { return *map->levelButtons.at(static_cast<size_t>(level - 1)); }
    // An unset reference counts as inactive, so a path piece may be either absent or hidden.
    bool Active(const engine::Ref<engine::Entity>& e) { return e && e->activeSelf(); }

    LevelButtonContent* map = nullptr;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const MapCase& c, std::ostream* os) {
    *os << c.name;
}

class MapFlags : public LevelMap, public ::testing::WithParamInterface<MapCase> {};

}  // namespace

TEST_P(MapFlags, ShowLockedUnlockedAndFocusedButtons) {
    const MapCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(OpenMap(c.stored));
    ASSERT_EQ(map->levelButtons.size(), 25u);
    for (int level = 1; level <= 25; ++level) {
        SCOPED_TRACE(level);
        LevelButton& b = Button(level);
        const bool unlocked = c.unlocked.count(level) > 0, focused = c.focused.count(level) > 0;
        EXPECT_EQ(b.levelIndex, level);
        EXPECT_EQ(b.levelText->text, std::to_string(level));
        EXPECT_EQ(b.entity().name(), "LevelButton" + std::to_string(level));
        EXPECT_EQ(b.isUnlocked, unlocked);
        // Focus is tested first because a focused level is also unlocked, and the focused picture
        // takes precedence.
        const auto& expected = focused    ? b.focusedSprite
                               : unlocked ? b.unlockedSprite
                                          : b.lockedSprite;
        EXPECT_EQ(b.buttonBG->picture, expected);
        EXPECT_EQ(b.nextLevelFocus->enabled(), focused);
        // No stars are ever passed: the label sits low and every star is hidden.
        EXPECT_FLOAT_EQ(b.levelText->rectTransform()->anchoredPosition.y, 10.0f);
        for (auto* star : b.starContainer->transform().children())
            EXPECT_FALSE(star->entity().activeSelf());
        // A row: a left piece but on the first, a right piece but on the last, no others.
        EXPECT_EQ(Active(b.pathController->leftPath), level != 1);
        EXPECT_EQ(Active(b.pathController->rightPath), level != 25);
        EXPECT_FALSE(Active(b.pathController->topPath));
        EXPECT_FALSE(Active(b.pathController->bottomPath));
    }
    // The three sprites differ, so each state reads at a glance.
    LevelButton& first = Button(1);
    EXPECT_NE(first.lockedSprite, first.unlockedSprite);
    EXPECT_NE(first.unlockedSprite, first.focusedSprite);
    EXPECT_NE(first.lockedSprite, nullptr);
}

// The value must be exactly 1 to unlock, so a stored 2 stays locked. An unlocked level is focused
// when its successor has no flag: with 1 and 3 stored, both are focused, as 2 and 4 are missing. A
// successor holding 5 is itself locked yet still takes the focus from level 1. Level 25 has no
// successor and is focused once unlocked.
INSTANTIATE_TEST_SUITE_P(
    Stored, MapFlags,
    ::testing::Values(MapCase{"FreshInstall", {}, {}, {}},
                      MapCase{"LevelsOneAndTwo", {{1, 1}, {2, 1}}, {1, 2}, {2}},
                      MapCase{"ValueTwoIsLocked", {{1, 2}}, {}, {}},
                      MapCase{"LevelsOneAndThree", {{1, 1}, {3, 1}}, {1, 3}, {1, 3}},
                      MapCase{"OddSuccessorLeavesUnfocused", {{1, 1}, {2, 5}}, {1}, {}},
                      MapCase{"LastLevel", {{24, 1}, {25, 1}}, {24, 25}, {25}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelMap, LockedButtonsDoNothingAndUnlockedOnesStartTheirLevel) {
    ASSERT_NO_FATAL_FAILURE(OpenMap({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
    Button(6).button->Click();
    // Several frames pass so that a scene change started by the locked button would have time to
    // show.
    app->RunFrames(3);
    EXPECT_EQ(app->activeScene().buildIndex(), Constants::LEVEL_SELECT_INDEX);
    Button(5).button->Click();
    // Start, Menu and SelectLevel take build indices 0 to 2, so level n has index n + 2 and level
    // 5 loads scene 7.
    EXPECT_TRUE(ReachScene(7));
    EXPECT_EQ(GameManager::Instance()->currentLevelIndex, 7);
}

TEST_F(LevelMap, TheFocusedButtonIsInViewAndTakesATap) {
    ASSERT_NO_FATAL_FAILURE(OpenMap({{1, 1}, {2, 1}}));
    auto* pager = app->FindFirst<ScrollSnapRect>();
    ASSERT_NE(pager, nullptr);
    // The map was built, and laid out in rows of five, before the pager counted its pages.
    EXPECT_EQ(pager->_pageCount, 5);
    EXPECT_EQ(pager->_currentPage, 0);
    Tap("LevelButton5", 2);  // locked
    EXPECT_EQ(app->activeScene().buildIndex(), Constants::LEVEL_SELECT_INDEX);
    Tap("LevelButton2");
    EXPECT_TRUE(ReachScene(4));
}

TEST_F(LevelMap, TheMapOpensAtTheRowOfTheNextLevelToPlay) {
    ASSERT_NO_FATAL_FAILURE(OpenMap({{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}));
    auto* pager = app->FindFirst<ScrollSnapRect>();
    ASSERT_NE(pager, nullptr);
    // The focused level is 7, in the second row: (7 - 1) / 5 gives page 1, counted from 0. The tap
    // below works because that row is in the window.
    EXPECT_EQ(pager->_currentPage, 1);  // levels 6 to 10
    Tap("LevelButton7");
    EXPECT_TRUE(ReachScene(9));
}

TEST_F(LevelMap, ADisabledButtonForgetsItsClickAndGetsOneBackWhenEnabled) {
    ASSERT_NO_FATAL_FAILURE(OpenMap({{1, 1}}));
    LevelButton& b = Button(1);
    EXPECT_EQ(b.button->onClick.HandlerCount(), 1u);
    b.entity().SetActive(false);
    // The handler is removed on disable and added again on enable. If the removal were missed, the
    // count would reach 2 and one click would start the level twice.
    EXPECT_EQ(b.button->onClick.HandlerCount(), 0u);
    b.entity().SetActive(true);
    EXPECT_EQ(b.button->onClick.HandlerCount(), 1u);
}

TEST_F(LevelMap, BackButtonReturnsToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(OpenMap({}));
    Tap("BackButton");
    EXPECT_TRUE(ReachScene(Constants::MENU_INDEX));
}

TEST_F(LevelMap, AMapWithoutLevelsBuildsNothing) {
    // No game scenes are registered here, so this scene gets build index 0 and is the one loaded
    // below.
    app->AddScene("Map", [](engine::Scene& s) {
        auto& canvas = engine::widgets::CreateCanvas(s, "Canvas");
        auto& map = s.CreateEntity("Map").AddComponent<LevelButtonContent>();
        map.levelCount = 0;
        map.content = engine::widgets::CreatePanel(canvas.transform(), "Content", {}, {})
                          .GetComponent<engine::RectTransform>();
    });
    app->LoadScene(0);
    app->RunFrames(2);
    auto* map = app->FindFirst<LevelButtonContent>();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->levelButtons.empty());
}

TEST_F(LevelMap, AMapWithoutATemplateLogsAndBuildsNothing) {
    app->AddScene(
        "Map", [](engine::Scene& s) { s.CreateEntity("Map").AddComponent<LevelButtonContent>(); });
    app->LoadScene(0);
    app->RunFrames(2);
    EXPECT_TRUE(app->FindFirst<LevelButtonContent>()->levelButtons.empty());
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "no level button template"));
}

namespace {

class StarContainer : public MenuTest {
protected:
    // The stars are made, inactive, before the component is added, because the container's count
    // is read straight after this call with no frame run in between.
    LevelButtonStarContainer& Make(int icons) {
        engine::Entity& holder = app->CreateEntity("Stars");
        for (int i = 0; i < icons; ++i)
            app->CreateEntity("Star", &holder.transform()).SetActive(false);
        return holder.AddComponent<LevelButtonStarContainer>();
    }
    int Shown(LevelButtonStarContainer& c) {
        int n = 0;
        for (auto* child : c.transform().children()) n += child->entity().activeSelf() ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST_F(StarContainer, ShowsTheFirstStarsAndRefusesTooMany) {
    LevelButtonStarContainer& stars = Make(3);
    EXPECT_EQ(stars.availableStarCount, 3);
    // A count above the three icons is refused as a whole: it warns and shows none, rather than
    // being cut down to three.
    stars.SetLevelStarCount(4);
    EXPECT_TRUE(
        engine::Log::Contains(engine::LogLevel::Warning, "Maximum available star count exceeded!"));
    EXPECT_EQ(Shown(stars), 0);
    stars.SetLevelStarCount(2);
    EXPECT_EQ(Shown(stars), 2);
    EXPECT_TRUE(stars.transform().GetChild(0).entity().activeSelf());
    EXPECT_FALSE(stars.transform().GetChild(2).entity().activeSelf());
    stars.SetLevelStarCount(1);  // stars are never taken back
    EXPECT_EQ(Shown(stars), 2);
}

TEST_F(StarContainer, AStarCountLiftsTheLevelLabel) {
    engine::Entity& canvas = engine::widgets::CreateCanvas(app->activeScene(), "Canvas");
    engine::Entity& root =
        engine::widgets::CreatePanel(canvas.transform(), "Button", {}, {150.0f, 150.0f});
    auto& button = root.AddComponent<LevelButton>();
    button.levelText =
        engine::widgets::CreateText(root.transform(), "Label", "", {7.0f, 0.0f}, {100.0f, 40.0f})
            .GetComponent<engine::Text>();
    engine::Entity& stars = app->CreateEntity("Stars", &root.transform());
    for (int i = 0; i < 3; ++i) app->CreateEntity("Star", &stars.transform()).SetActive(false);
    button.starContainer = &stars.AddComponent<LevelButtonStarContainer>();
    button.SetStarCount(2);
    // Stars lift the label to y = 35 and no stars lower it to 10. The x of 7 is there to show that
    // the sideways position is kept.
    EXPECT_EQ(button.levelText->rectTransform()->anchoredPosition, engine::Vec2(7.0f, 35.0f));
    EXPECT_TRUE(stars.transform().GetChild(1).entity().activeSelf());
    button.SetStarCount(0);
    EXPECT_EQ(button.levelText->rectTransform()->anchoredPosition, engine::Vec2(7.0f, 10.0f));
}
