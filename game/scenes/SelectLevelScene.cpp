/*
 * Assembles the level map screen and wires its parts together, leaving the building of the map
 * itself to components that run later. Three of them share the same Content rectangle: the map
 * clones the button template into it, the rows component arranges the clones in fives, and the
 * pager moves it under a clipping window. They depend on running in the order map, rows, pager.
 * The saved settings "Level1", "Level2" and so on choose the page shown first, while page icons,
 * arrows and a menu button sit on the canvas outside the window.
 */
#include "game/scenes/SelectLevelScene.h"
#include "game/core/BackKey.h"

#include <string>

#include "engine/core/App.h"
#include "engine/core/Entity.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/WidgetFactory.h"
#include "game/core/Constants.h"
#include "game/core/GameManager.h"
#include "game/core/TimeScale.h"
#include "game/menu/LevelButton.h"
#include "game/menu/LevelButtonContent.h"
#include "game/menu/LevelButtonPathController.h"
#include "game/menu/LevelButtonStarContainer.h"
#include "game/menu/LevelPageRows.h"
#include "game/menu/LevelSelectSceneController.h"
#include "game/menu/ScrollSnapRect.h"
#include "game/ui/Pictures.h"
#include "game/ui/Theme.h"
#include "game/ui/Widgets.h"

namespace game {

namespace {

using engine::Color;
using engine::Entity;
using engine::Transform;
using engine::Vec2;
namespace widgets = engine::widgets;

// The window, the path pieces and the rows all derive from these: a page is 5 * 200 = 1000 units
// wide, and neighbouring buttons leave a gap of 50 (200 - 150).
constexpr float kSpacing = 200.0f;  // the distance between two buttons
constexpr int kPerPage = 5;         // a page is a row of five levels
constexpr float kButtonSize = 150.0f;
// All four pieces ask for the same picture; only the size on screen differs, so one bar serves
// both directions, 25 x 16 lying and 16 x 25 standing.
Entity& PathPiece(Pictures& pictures, Transform& parent, const std::string& name, Vec2 at,
                  Vec2 size) {
    return ui::CreatePicture(parent, name,
                             pictures.Get("path_segment", 64, 16, Color(0.90f, 0.86f, 0.72f, 1.0f)),
                             at, size, Color(1.0f));
}

// The template every map button is cloned from; kept inactive so that it never shows itself.
LevelButton& BuildButtonTemplate(Pictures& pictures, Transform& parent) {
    Entity& root =
        widgets::CreateImage(parent, "LevelButton", Vec2(0.0f), Vec2(kButtonSize), Color(1.0f));
    auto& button = root.AddComponent<engine::Button>();
    auto& level = root.AddComponent<LevelButton>();
    auto& paths = root.AddComponent<LevelButtonPathController>();
    Transform& t = root.transform();
    const int px = static_cast<int>(kButtonSize);
    level.lockedSprite = pictures.Get("level_lock", px, px, Color(0.45f, 0.47f, 0.52f, 1.0f), true);
    level.unlockedSprite =
        pictures.Get("level_unlock", px, px, Color(0.30f, 0.68f, 0.38f, 1.0f), true);
    level.focusedSprite =
        pictures.Get("level_focused", px, px, Color(0.96f, 0.60f, 0.18f, 1.0f), true);
    level.button = &button;
    level.buttonBG = root.GetComponent<engine::Image>();
    level.buttonBG->picture = level.lockedSprite;

    // Each piece covers half the gap, from the button's rim to the midpoint between neighbours:
    // with a gap of 50 it is 25 long and centred at 75 + 12.5 = 87.5, so it spans 75 to 100. The
    // facing piece of the next button, 200 away, covers the other half and the two meet.
    const float gap = kSpacing - kButtonSize;
    const float edge = kButtonSize / 2.0f + gap / 4.0f;
    paths.leftPath =
        &PathPiece(pictures, t, "LeftPath", Vec2(-edge, 0.0f), Vec2(gap / 2.0f, 16.0f));
    paths.rightPath =
        &PathPiece(pictures, t, "RightPath", Vec2(edge, 0.0f), Vec2(gap / 2.0f, 16.0f));
    paths.topPath = &PathPiece(pictures, t, "TopPath", Vec2(0.0f, edge), Vec2(16.0f, gap / 2.0f));
    paths.bottomPath =
        &PathPiece(pictures, t, "BottomPath", Vec2(0.0f, -edge), Vec2(16.0f, gap / 2.0f));
    level.pathController = &paths;

    Entity& focus = ui::CreatePicture(
        t, "NextLevelFocus",
        pictures.Get("level_focus", px + 24, px + 24, Color(1.0f, 0.92f, 0.45f, 0.35f), true),
        Vec2(0.0f), Vec2(kButtonSize + 24.0f), Color(1.0f));
    auto* focusImage = focus.GetComponent<engine::Image>();
    // Only the image is disabled and its entity stays active, so showing the glow means enabling
    // the image through nextLevelFocus, not activating an entity.
    focusImage->SetEnabled(false);
    level.nextLevelFocus = focusImage;

    // The label starts at its height without stars, which matches the stars below all starting
    // inactive.
    engine::Text& text =
        ui::CreateLabel(t, "LevelText", "0", Vec2(0.0f, LevelButton::LABEL_HEIGHT_WITHOUT_STARS),
                        Vec2(kButtonSize, 70.0f), 52, Theme::light);
    text.fontStyle = engine::FontStyle::Bold;
    level.levelText = &text;

    Entity& stars = widgets::CreatePanel(t, "Stars", Vec2(0.0f, -38.0f), Vec2(kButtonSize, 36.0f));
    auto star = pictures.Get("star_full", 32, 32, Color(1.0f, 0.85f, 0.20f, 1.0f), true);
    // The centres are -40, 0 and 40; at 32 wide that leaves 8 between two stars.
    for (int i = 0; i < 3; ++i) {
        ui::CreatePicture(stars.transform(), "Star" + std::to_string(i + 1), star,
                          Vec2(-40.0f + 40.0f * static_cast<float>(i), 0.0f), Vec2(32.0f),
                          Color(1.0f))
            .SetActive(false);
    }
    level.starContainer = &stars.AddComponent<LevelButtonStarContainer>();

    root.SetActive(false);
    return level;
}

// The map opens at the page of the next level to play: the first unlocked level whose successor
// is locked, by the same rule the map uses to focus its buttons.
int FocusedPage(int levelCount) {
    engine::Settings& settings = engine::app().settings();
    // Stops at the first match: with Level1 to Level7 at 1 and Level8 at 0, level 7 is taken. The
    // last level reads the setting one past the end, so it matches only while that reads 0.
    // Without a match the map opens at page 0.
    for (int level = 1; level <= levelCount; ++level)
        if (settings.GetInt("Level" + std::to_string(level)) == 1 &&
            settings.GetInt("Level" + std::to_string(level + 1)) == 0)
            return LevelPageRows::PageOf(level, kPerPage);
    return 0;
}

}  // namespace

void BuildSelectLevelScene(engine::Scene& scene) {
    scene.CreateEntity("TimeScale").AddComponent<TimeScale>();
    scene.CreateEntity("LevelSelectSceneController").AddComponent<LevelSelectSceneController>();

    Pictures pictures;
    Entity& canvasEntity = widgets::CreateCanvas(scene, "Canvas");
    Transform& canvas = canvasEntity.transform();
    Entity& background = widgets::CreateImage(
        canvas, "Background", Vec2(0.0f), Vec2(1280.0f, 720.0f), Color(0.12f, 0.20f, 0.32f, 1.0f));
    // Keeps the full-screen picture out of pointer hit tests.
    background.GetComponent<engine::Image>()->raycastTarget = false;
    ui::Stretch(background);  // the whole canvas, whatever the screen's shape
    engine::Text& title = ui::CreateLabel(canvas, "Title", "Choose a level", Vec2(0.0f, -80.0f),
                                          Vec2(600.0f, 80.0f), 48, Theme::light);
    // Anchored to the top centre, the -80 counts down from the top edge, so the title keeps its
    // distance on screens of another shape.
    ui::Anchor(title.entity(), Vec2(0.5f, 1.0f));

    // The map builds its buttons on its first frame, before the pager counts them: it is created
    // first.
    auto& map = scene.CreateEntity("LevelButtonContent").AddComponent<LevelButtonContent>();

    // Then the rows of five, before the pager counts them as its pages.
    auto& rows = scene.CreateEntity("LevelPageRows").AddComponent<LevelPageRows>();
    // Both values must agree with the window's width below, kSpacing * kPerPage, or a page would
    // no longer fill the window exactly.
    rows.perPage = kPerPage;
    rows.spacing = kSpacing;

    // The pager's window is one row wide, in the middle of the screen, and clips the rows beside.
    Entity& view =
        widgets::CreateImage(canvas, "ScrollView", Vec2(0.0f, 40.0f),
                             Vec2(kSpacing * kPerPage, 260.0f), Color(1.0f, 1.0f, 1.0f, 0.0f));
    // Clips at 500 either side of the centre. With buttons 200 apart, the outer ones of a page are
    // centred at ±400 and their path pieces end at ±500, just at the edge; the next page's first
    // button begins at 525.
    view.AddComponent<engine::RectMask>();
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.horizontal = true;
    scroll.vertical = false;
    scroll.inertia = false;  // the pager does the gliding
    Entity& content = widgets::CreatePanel(view.transform(), "Content", Vec2(0.0f), Vec2(0.0f));
    scroll.content = content.GetComponent<engine::RectTransform>();
    auto& pager = view.AddComponent<ScrollSnapRect>();

    // These fields are filled in after the components exist, so they must all be set before the
    // scene's first frame, when the map starts cloning.
    map.content = content.GetComponent<engine::RectTransform>();
    rows.content = map.content;
    // Parented to the canvas, not to Content, so the template is never among the buttons laid out
    // and counted as pages.
    map.levelButtonPrototype = &BuildButtonTemplate(pictures, canvas);
    // Uses the levelCount the map was created with; changing the count after this point would
    // leave the starting page and the number of icons stale.
    pager.startingPage = FocusedPage(map.levelCount);

    // Rounds up so that a part-filled last page still gets its icon: 25 levels give 29 / 5 = 5
    // pages, 26 give 30 / 5 = 6.
    const int pages = (map.levelCount + kPerPage - 1) / kPerPage;
    const float iconStep = 44.0f;
    Entity& icons = widgets::CreatePanel(canvas, "PageIcons", Vec2(0.0f, -150.0f),
                                         Vec2(iconStep * static_cast<float>(pages), 32.0f));
    pager.unselectedPage =
        pictures.Get("page_unselected", 20, 20, Color(0.75f, 0.78f, 0.85f, 1.0f), true);
    pager.selectedPage =
        pictures.Get("page_selected", 32, 32, Color(1.0f, 0.85f, 0.30f, 1.0f), true);
    // Centres the row whatever the number of pages: with 5, the first icon is at -22 * 4 = -88 and
    // the others follow at -44, 0, 44 and 88.
    for (int i = 0; i < pages; ++i) {
        ui::CreatePicture(icons.transform(), "PageIcon" + std::to_string(i + 1),
                          pager.unselectedPage,
                          Vec2(-iconStep * 0.5f * float(pages - 1) + iconStep * float(i), 0.0f),
                          Vec2(20.0f), Color(1.0f));
    }
    pager.pageSelectionIcons = icons.GetComponent<engine::RectTransform>();
    // The arrows lie beside the window at its height: centred at ±570 and 80 wide, they begin at
    // 530, clear of the clipped area that ends at 500.
    pager.prevButton = &ui::CreatePictureButton<engine::Button>(
                            canvas, "PrevPageButton", pictures.Find("arrow_left"), "<",
                            Vec2(-570.0f, 40.0f), Vec2(80.0f, 80.0f), Theme::button)
                            .entity();
    pager.nextButton = &ui::CreatePictureButton<engine::Button>(
                            canvas, "NextPageButton", pictures.Find("arrow_right"), ">",
                            Vec2(570.0f, 40.0f), Vec2(80.0f, 80.0f), Theme::button)
                            .entity();

    engine::Button& back = ui::CreateTextButton(canvas, "BackButton", "Menu", Vec2(110.0f, -60.0f),
                                                Vec2(180.0f, 64.0f), 28);
    ui::Anchor(back.entity(), Vec2(0.0f, 1.0f));  // the top left corner
    // Without a GameManager instance the press does nothing.
    back.onClick.Add([] {
        if (GameManager* gm = GameManager::Instance()) gm->LoadLevel(Constants::MENU_INDEX);
    });
    back.entity().AddComponent<BackKey>().button = &back;
    pictures.Report("Level map");
}

}  // namespace game
