/*
 * Shows or hides the path pieces around a level button: the start has no left piece and the end no
 * right one, while the top and bottom pieces appear only on request.
 */
#include "game/menu/LevelButtonPathController.h"

namespace game {

namespace {
void Show(const engine::Ref<engine::Entity>& piece, bool on) {
    if (engine::Entity* e = piece.get()) e->SetActive(on);
}
}  // namespace

void LevelButtonPathController::SetPaths(bool isStart, bool isEnd, bool hasExtendTop,
                                         bool hasExtendBot) {
    Show(leftPath, !isStart);
    Show(rightPath, !isEnd);
    Show(topPath, hasExtendTop);
    Show(bottomPath, hasExtendBot);
}

}  // namespace game
