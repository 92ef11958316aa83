// Every dialog's words and buttons stay inside their frame, on the screens a player has: each
// label is drawn, then drawn again without its words, and every pixel that changed must lie inside
// the frame that holds it (the plate within its border, the button, the ribbon); each button is
// drawn and hidden in the same way, and must lie inside the plate within its border.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "SharedNames.h"
#include "WindowTest.h"
#include "app/LevelRequest.h"
#include "engine/core/App.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/hud/GameUIController.h"

namespace tests::window {
namespace {

struct Shape {
    int width, height;
};
constexpr Shape kShapes[] = {{1280, 720}, {2400, 1080}, {1024, 768}};

// A plain plate's border, in canvas units: words over it run over the frame.
constexpr float kBorder = 14.0f;

// Where the ring drawn on the plate pictures has its inner edge, as fractions of the picture
// from its left, right, top and bottom sides: a button or words on the ring cross the frame.
struct Ring {
    const char* picture;
    float left, right, top, bottom;
};
constexpr Ring kRings[] = {
    {"panel", 16.0f / 256, 16.0f / 256, 16.0f / 256, 22.0f / 256},
    {"panel_wide", 11.0f / 512, 11.0f / 512, 11.0f / 80, 13.0f / 80},
};

class DialogFrames : public WindowTest {
protected:
    void Start(Shape shape, const char* scene) {
        Open({}, shape.width, shape.height);
        if (HasFatalFailure()) return;
        if (std::string(scene) == "Level1") app().AddSystem<game::app::LevelRequest>(1);
        app().LoadScene(0);
        ASSERT_TRUE(RunUntil([&] { return app().activeScene().name() == "Menu"; }, 900));
        if (std::string(scene) != "Menu") {
            if (std::string(scene) != "Level1") app().LoadScene(std::string_view(scene));
            ASSERT_TRUE(RunUntil([&] { return app().activeScene().name() == scene; }, 900));
        }
        Run(20);
    }
    static engine::Rect RectOf(engine::Entity& e) {
        return e.GetComponent<engine::RectTransform>()->worldRect();
    }
    // kBorder in pixels on this screen.
    float Border() {
        return kBorder * float(app().screen().height) / 720.0f *
               std::min(1.0f, app().screen().width * 720.0f / (1280.0f * app().screen().height));
    }
    // The frame a label must keep inside: the nearest picture above it, smaller than the
    // screen, that its own rectangle lies in (a button, a ribbon; not a check box beside it),
    // else the dialog's plate within its border.
    engine::Rect FrameOf(engine::Text& text, engine::Entity& layer, engine::Entity& plate) {
        const float screen = float(app().screen().width) * float(app().screen().height);
        const float border = Border();
        for (engine::Transform* t = text.transform().parent(); t; t = t->parent()) {
            engine::Entity& up = t->entity();
            if (&up == &layer) break;
            auto* image = up.GetComponent<engine::Image>();
            if (!image || !image->enabled()) continue;
            engine::Rect r = RectOf(up);
            if (r.width * r.height > 0.9f * screen) continue;
            if (&up == &plate) break;
            const engine::Rect own = RectOf(text.entity());
            if (r.Contains(own.center())) return r;
        }
        return InsideOf(plate, border);
    }
    // The plate within the ring of its picture, else within `border` pixels.
    static engine::Rect InsideOf(engine::Entity& plate, float border) {
        const engine::Rect r = RectOf(plate);
        auto* image = plate.GetComponent<engine::Image>();
        for (const Ring& ring : kRings)
            if (image && image->picture && image->picture->name() == ring.picture)
                return {r.x + r.width * ring.left, r.y + r.height * ring.bottom,
                        r.width * (1.0f - ring.left - ring.right),
                        r.height * (1.0f - ring.top - ring.bottom)};
        return {r.x + border, r.y + border, r.width - 2 * border, r.height - 2 * border};
    }
    // The pixels that differ between the screen as it is and after `hide` (then `show`), and
    // those of them outside `frame`.
    struct Change {
        int changed = 0, outside = 0;
    };
    Change ChangeOf(const std::function<void()>& hide, const std::function<void()>& show,
                    const engine::Rect& frame) {
        const int h = app().screen().height, w = app().screen().width;
        const std::vector<uint8_t> with = Pixels();
        hide();
        Run(1);
        const uint8_t* a = with.data();
        const uint8_t* b = Pixels().data();
        Change change;
        // Read as bytes: a whole screen is millions of pixels, and this code is not optimised.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x, a += 4, b += 4) {
                if (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) < 40)
                    continue;
                ++change.changed;
                const float sx = float(x) + 0.5f, sy = float(h - 1 - y) + 0.5f;
                if (sx < frame.x - 1 || sx > frame.max().x + 1 || sy < frame.y - 1 ||
                    sy > frame.max().y + 1)
                    ++change.outside;
            }
        show();
        Run(1);
        return change;
    }
    // Checks every shown label of the open dialog `layer`, whose plate is `plate`.
    void CheckDialog(const std::string& what, const char* layerName, const char* plateName) {
        SCOPED_TRACE(what);
        engine::Entity* layer = app().Find(layerName);
        engine::Entity* plate = app().Find(plateName);
        ASSERT_TRUE(layer && plate) << layerName << " / " << plateName;
        ASSERT_TRUE(layer->activeInHierarchy()) << layerName << " is not open";
        KeepScreenshot("dialog-" + what + "-" + std::to_string(app().screen().width));
        const float keepTime = app().time().timeScale;
        app().time().timeScale = 0.0f;  // nothing moves behind the dialog between the frames
        Run(2);
        std::vector<engine::Text*> texts;
        std::vector<engine::Button*> buttons;
        std::function<void(engine::Transform&)> collect = [&](engine::Transform& t) {
            if (!t.entity().activeSelf()) return;
            if (auto* text = t.entity().GetComponent<engine::Text>();
                text && text->enabled() && !text->text.empty())
                texts.push_back(text);
            if (auto* button = t.entity().GetComponent<engine::Button>();
                button && button->enabled() && &t.entity() != layer)
                buttons.push_back(button);
            for (size_t i = 0; i < t.childCount(); ++i) collect(t.GetChild(i));
        };
        collect(layer->transform());
        ASSERT_FALSE(texts.empty());
        for (engine::Text* text : texts) {
            const std::string words = text->text;
            const Change c = ChangeOf([&] { text->text.clear(); }, [&] { text->text = words; },
                                      FrameOf(*text, *layer, *plate));
            EXPECT_GT(c.changed, 0) << "\"" << words << "\" is not drawn";
            EXPECT_EQ(c.outside, 0) << "\"" << words << "\" (" << text->entity().name()
                                    << ") runs out of its frame by " << c.outside << " pixels";
        }
        const engine::Rect inside = InsideOf(*plate, Border());
        for (engine::Button* button : buttons) {
            engine::Entity& e = button->entity();
            const Change c =
                ChangeOf([&] { e.SetActive(false); }, [&] { e.SetActive(true); }, inside);
            EXPECT_GT(c.changed, 0) << e.name() << " is not drawn";
            EXPECT_EQ(c.outside, 0)
                << e.name() << " crosses the dialog's frame by " << c.outside << " pixels";
        }
        app().time().timeScale = keepTime;
    }
    // Opens `scene` at every screen shape and runs `dialogs` there.
    void AtEveryShape(const char* scene, const std::function<void()>& dialogs) {
        for (Shape shape : kShapes) {
            SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height));
            Start(shape, scene);
            if (HasFatalFailure()) return;
            dialogs();
            win_.reset();
        }
    }
    void ClickOn(const char* name) {
        Click(CenterOf(name));
        Run(3);
    }
};

TEST_F(DialogFrames, TheMenusDialogsKeepTheirWordsInside) {
    AtEveryShape("Menu", [&] {
        ClickOn("HowToPlayButton");
        for (int page = 1; page <= 3; ++page) {
            CheckDialog("how-to-play-" + std::to_string(page), "HowToPlayPanel",
                        "HowToPlayPanelPlate");
            if (page < 3) ClickOn("ArrowNext");
        }
        ClickOn("HowToPlayCloseButton");
        ClickOn("SettingsButton");
        CheckDialog("settings", "SettingsPanel", "SettingsPanelPlate");
        ClickOn("PrivacyButton");
        CheckDialog("privacy", "PrivacyPanel", "PrivacyPanelPlate");
    });
}

TEST_F(DialogFrames, TheBuildScenesDialogsKeepTheirWordsInside) {
    // A full library and a few shared names, so that both lists show their rows.
    const std::vector<std::string> names = {"My House", "Tower", "Castle on the hill", "Bridge",
                                            "The tallest tower on the windy hill"};
    SharedNames shared;
    shared.Start(data_.path(), names);
    if (HasFatalFailure()) return;
    AtEveryShape("Build Scene", [&] {
        for (int slot = 0; slot < 10; ++slot)
            app().settings().SetString("Building" + std::to_string(slot),
                                       names[size_t(slot) % names.size()]);
        CheckDialog("instructions", "InstructionPanel", "InstructionPanel");
        ClickOn("InstructionCloseButton");
        ClickOn("OpenSaveButton");
        CheckDialog("save", "SavePanel", "SavePanelPlate");
        ClickOn("CancelButton");
        ClickOn("OpenLoadButton");
        ASSERT_NE(app().Find("Building9"), nullptr) << "the library's rows are not shown";
        CheckDialog("load", "LoadPanel", "LoadPanelPlate");
        ClickOn("CancelButton");
        ClickOn("OnlineButton");
        ASSERT_TRUE(RunUntil(
            [&] {
                return app().Find("Shared4") != nullptr &&
                       app().Find("BuildingListLoading") == nullptr;
            },
            1200));
        CheckDialog("shared", "Building List", "Building ListPlate");
        ClickOn("BuildingListCancelButton");
        // A building not saved: leaving asks first.
        ClickOn("CubeButton");
        ClickOn("MenuButton");
        CheckDialog("leave", "LeavePanel", "LeavePanelPlate");
    });
}

TEST_F(DialogFrames, TheLevelsDialogsKeepTheirWordsInside) {
    AtEveryShape("Level1", [&] {
        ClickOn("PauseButton");
        CheckDialog("pause", "PauseDialog", "Panel");
        ClickOn("ContinueButton");
        for (bool won : {false, true}) {
            app().FindFirst<game::GameUIController>()->levelEndDialog->Show(won);
            Run(3);
            CheckDialog(won ? "level-won" : "level-lost", "LevelEndDialog", "Panel");
        }
    });
}

}  // namespace
}  // namespace tests::window
