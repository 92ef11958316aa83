/*
 * Builds seven small scenes, each with a label for its own level number and one for the next,
 * loads the last, and reads both labels back by entity name after two frames.
 */
#include <string>

#include "engine/ui/Text.h"
#include "engine/ui/WidgetFactory.h"
#include "game/core/GameTest.h"
#include "game/hud/CurrentLevelIndicator.h"
#include "game/hud/NextLevelIndicator.h"

using namespace game;

// The level numbers on the level-end ribbon.
class LevelIndicatorTest : public GameTest {
protected:
    template <class T>
    T* Get(const std::string& name) const {
        for (const auto& e : app->activeScene().entities())
            if (e->name() == name) return e->GetComponent<T>();
        return nullptr;
    }
};

TEST_F(LevelIndicatorTest, LevelIndicatorsShowTheSceneLevelAndTheNextOne) {
    // Build indices run from 0 to 6, so index 6 exists; level 4 sits there, which gives "4" and
    // "5".
    for (int i = 0; i < 7; ++i)
        app->AddScene("Scene" + std::to_string(i), [](engine::Scene& s) {
            auto& canvas = engine::widgets::CreateCanvas(s, "Canvas");
            engine::widgets::CreateText(canvas.transform(), "Current", "", {}, {50.0f, 50.0f})
                .AddComponent<CurrentLevelIndicator>();
            engine::widgets::CreateText(canvas.transform(), "Next", "", {}, {50.0f, 50.0f})
                .AddComponent<NextLevelIndicator>();
            // This entity has no Text, so its component has to warn, which the last check looks
            // for.
            s.CreateEntity("Unlabelled").AddComponent<NextLevelIndicator>();
        });
    app->LoadScene(6);  // where level 4 sits
    app->RunFrames(2);
    EXPECT_EQ(Get<engine::Text>("Current")->text, "4");
    EXPECT_EQ(Get<engine::Text>("Next")->text, "5");
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "has no text label"));
}
