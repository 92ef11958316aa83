/*
 * Exercises CtrPanel, which shows one panel at a time and titles the page with the panel's entity
 * name. The fixture builds a pager by hand, links its title, holder and arrows, and runs a frame
 * before pages are turned by direct calls or by keys. Checks then read the page number, the title
 * and which entities are active. The last test drives the real menu's pager instead, reached from
 * the start scene.
 */
#include <gtest/gtest.h>

#include "MenuTest.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetFactory.h"
#include "game/menu/CtrPanel.h"

using namespace game;

namespace {

// A pager with a title, arrows and some panels named "Panel 0", "Panel 1", ...
class Pages : public MenuTest {
protected:
    // The references are set after the component is added but before the first frame, so the pager
    // finds them when it gathers its panels in that frame. A count of zero leaves the holder
    // empty.
    void Make(int count) {
        auto& canvas = engine::widgets::CreateCanvas(app->activeScene(), "Canvas");
        engine::Entity& root =
            engine::widgets::CreatePanel(canvas.transform(), "Pager", {}, {600.0f, 400.0f});
        pager = &root.AddComponent<CtrPanel>();
        title =
            engine::widgets::CreateText(root.transform(), "Title", "as set", {}, {200.0f, 40.0f})
                .GetComponent<engine::Text>();
        engine::Entity& holder =
            engine::widgets::CreatePanel(root.transform(), "Panels", {}, {600.0f, 300.0f});
        for (int i = 0; i < count; ++i) {
            engine::Entity& p = engine::widgets::CreatePanel(
                holder.transform(), "Panel " + std::to_string(i), {}, {10.0f, 10.0f});
            p.SetActive(i == 0);
        }
        pager->panelTransform = &holder;
        pager->arrowBack = &app->CreateEntity("Back", &root.transform());
        pager->arrowNext = &app->CreateEntity("Next", &root.transform());
        app->StepFrame();
    }
    bool Shown(const std::string& name) { return Named(name)->activeSelf(); }
    int ActivePanels() {
        int n = 0;
        for (auto& p : pager->panels) n += p->activeSelf() ? 1 : 0;
        return n;
    }
    CtrPanel* pager = nullptr;
    engine::Text* title = nullptr;
};

}  // namespace

TEST_F(Pages, ShowTheTitleAndOnlyTheArrowsThatLeadSomewhere) {
    struct Case {
        int count, page;
        bool back, next;
    };
    for (Case c : {Case{1, 0, false, false}, Case{3, 0, false, true}, Case{3, 1, true, true},
                   Case{3, 2, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.count << " panels, page " << c.page);
        // Named returns the first match, so a Back or Next left from the previous case would be
        // checked in place of the new one. The first case has no canvas to remove.
        if (engine::Entity* old = Named("Canvas")) app->Destroy(*old);
        app->StepFrame();
        Make(c.count);
        for (int i = 0; i < c.page; ++i) pager->Click_Next();
        EXPECT_EQ(pager->page, c.page);
        EXPECT_EQ(Shown("Back"), c.back);
        EXPECT_EQ(Shown("Next"), c.next);
        EXPECT_EQ(title->text, "Panel " + std::to_string(c.page));
        EXPECT_EQ(ActivePanels(), 1);
        EXPECT_TRUE(pager->panels[static_cast<size_t>(c.page)]->activeSelf());
    }
}

TEST_F(Pages, ArrowKeysTurnAndStopAtTheEnds) {
    Make(3);
    EXPECT_TRUE(pager->isReady);
    Key(engine::Key::Left);  // already on the first
    EXPECT_EQ(pager->page, 0);
    EXPECT_EQ(title->text, "Panel 0");
    // Three presses over three panels: 0 to 1, 1 to 2, and the third changes nothing. There is no
    // wrap to page 0.
    Key(engine::Key::Right);
    Key(engine::Key::Right);
    Key(engine::Key::Right);
    EXPECT_EQ(pager->page, 2);
    EXPECT_EQ(title->text, "Panel 2");
    Key(engine::Key::Left);
    EXPECT_EQ(pager->page, 1);
    EXPECT_EQ(ActivePanels(), 1);
}

TEST_F(MenuTest, APagerWithoutAPanelsParentWarnsAndStays) {
    // The panels parent stays unset, so the first frame can only warn, and the key press
    // afterwards must cope with an empty list.
    auto& pager = app->CreateEntity("Pager").AddComponent<CtrPanel>();
    app->StepFrame();
    Key(engine::Key::Right);
    EXPECT_TRUE(pager.panels.empty());
    EXPECT_EQ(pager.page, 0);
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "has no panels parent"));
}

TEST_F(Pages, WithoutPanelsTheSceneSetupStays) {
    // With no panels even the title and both arrows keep their scene state, rather than being
    // hidden as at an end.
    Make(0);
    pager->Click_Next();
    pager->Click_Prev();
    Key(engine::Key::Right);
    EXPECT_EQ(pager->page, 0);
    EXPECT_EQ(title->text, "as set");
    EXPECT_TRUE(Shown("Back"));
    EXPECT_TRUE(Shown("Next"));
}

TEST_F(MenuTest, TheMenusHowToPlayPagerTurnsByArrowsAndKeys) {
    RegisterGameScenes();
    app->LoadScene(0);
    ASSERT_TRUE(ReachScene(game::Constants::MENU_INDEX));
    app->RunFrames(2);
    Tap("HowToPlayButton");
    auto* pager = Get<CtrPanel>("HowToPlayPanel");
    ASSERT_NE(pager, nullptr);
    ASSERT_GE(pager->panels.size(), 3u);
    EXPECT_EQ(Get<engine::Text>("Title")->text, "Aim the cannon");
    EXPECT_FALSE(Named("ArrowBack")->activeSelf());
    Tap("ArrowNext");
    EXPECT_EQ(Get<engine::Text>("Title")->text, "Charge and fire");
    // The key continues from the page the tapped arrow reached, so both inputs move one shared
    // page number.
    Key(engine::Key::Right);
    EXPECT_EQ(Get<engine::Text>("Title")->text, "Knock it down");
    EXPECT_FALSE(Named("ArrowNext")->activeSelf());
    Tap("ArrowBack");
    EXPECT_EQ(pager->page, 1);
    Tap("HowToPlayCloseButton");
    EXPECT_FALSE(Named("HowToPlayPanel")->activeSelf());
}
