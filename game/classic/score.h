#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"

namespace game {

// The classic level's end: the class-wide flags that the world texts watch, cleared whenever a
// scene holding a score opens, and the scene's won and lost texts. What raises the flags is the
// classic round (ClassicRound); this class only keeps them and the level-end bookkeeping.
class score : public engine::Behaviour {
public:
    static constexpr const char* kWonTextName = "LevelWonText";
    static constexpr const char* kLoseTextName = "LevelLoseText";
    static constexpr const char* kLoseMessage = "Level lose :( \nTry again.";

    inline static bool bolumBitti = false;         // the level is won
    inline static bool bolumTamamenBitti = false;  // every block of the building has fallen
    inline static bool bolumKaybedildi = false;    // the level is lost
    inline static float maxScore = 0.0f;           // the level's full score
    inline static int levelEndCounter = 0;
    // The classic score when the latest scene holding a score opened.
    inline static int pointAtOpen = 0;

    // Found by name at creation when the scene leaves them empty.
    engine::Ref<engine::Entity> levelWonTextObject;
    engine::Ref<engine::Entity> levelLoseTextObject;
    engine::Ref<engine::Text> levelWonText;
    engine::Ref<engine::Text> levelLoseText;
    float timeUntilGuiToShow = 5.0f;
    int showInterAdsIn = 9;

    void OnCreate() override;

    // Unlocks the next level and keeps the best score, for a scene named "Level" and a number;
    // any other scene stores nothing.
    void LevelCompleted();
    // Ends once the level is both won and completely finished.
    engine::Routine WaitForWin();
    // Once the level is lost, shows the lost text.
    engine::Routine WaitForLose();

    // What the classic score gained since the scene opened: this round's points.
    static int RoundPoints();
    // The level number of a scene named "Level" followed by a number only; -1 for any other.
    static int LevelNumberOf(const std::string& sceneName);

    // Forgets the class-wide state; each test starts a new run.
    static void ResetClassState();
};

}  // namespace game
