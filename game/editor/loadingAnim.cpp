/*
 * Turns the picture a little each frame, scaled by frame time: 90 degrees per second over 0.02 s
 * gives 1.8 degrees.
 */
#include "game/editor/loadingAnim.h"

#include "engine/core/App.h"
#include "engine/ui/RectTransform.h"

namespace game {

void loadingAnim::OnFrame() {
    if (!loadingImage) return;
    if (auto* rect = loadingImage->rectTransform())
        rect->Rotate(rotationSpeed * engine::time().deltaTime);
}

}  // namespace game
