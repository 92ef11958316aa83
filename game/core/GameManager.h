#pragma once
#include "engine/core/Event.h"
#include "game/core/GameState.h"
#include "game/core/MonoManager.h"

namespace game {

class AdManager;

// Lives through the whole run: the game state, the player's control choice, every scene change
// of the play flow, and the cadence of interstitial ads.
class GameManager : public MonoManager<GameManager> {
public:
    static constexpr const char* kClassName = "GameManager";

    engine::Event<> OnLevelSuccess;
    engine::Event<> OnLevelFail;
    engine::Ref<AdManager> adManager;
    int unlockedLevelCount = 0;
    int currentLevelIndex = 0;
    int playedLevelCountBeforeAd = 0;
    ControllerType controllerType = ControllerType::Analog;
    bool isMoving = false;
    game::GameState GameState = game::GameState::Menu;

    ControllerType Controller() const { return controllerType; }
    bool IsMoving() const { return isMoving; }

    void SetGameState(game::GameState state) { GameState = state; }
    void SetController(ControllerType type);
    void SetIsMoving(bool moving) { isMoving = moving; }
    void LoadLevel(int buildIndex);
    void LoadNextLevel();
    void RestartLevel();
    void ReturnToMenu();
    void OnSuccessLevel();
    void OnFailLevel();
    void CheckAd();

    void OnCreate() override;
    void OnFirstFrame() override;

private:
    void RequestScene(int buildIndex);
};

}  // namespace game
