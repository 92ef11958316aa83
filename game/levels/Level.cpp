/*
 * Builds the play entities, then the HUD that depends on them, and last hands the HUD's shoot
 * button back to the shot charge, which existed before the button did.
 */
#include "game/levels/Level.h"

namespace game {

Level BuildLevel(engine::Scene& scene, const LevelGround& ground,
                 const LevelPlaySettings& settings) {
    Level level;
    level.play = BuildLevelPlay(scene, ground, settings);
    ShotCharge& charge = *level.play.shotCharge;
    level.hud = BuildLevelHud(scene, *level.play.gameController, charge);
    charge.shootButton = level.hud.shootButton;
    return level;
}

}  // namespace game
