/*
 * Places a text and, while score::bolumBitti is up, lowers it frame by frame.
 */
#include "game/classic/CongratulateText.h"

#include "engine/core/App.h"
#include "game/classic/score.h"

namespace game {

void CongratulateText::OnFirstFrame() {
    transform().SetPosition(kStart);
}

void CongratulateText::OnFrame() {
    if (score::bolumBitti) LowerCongratulatingText();
}

void CongratulateText::LowerCongratulatingText() {
    // The height is tested before the step, so the text may stop up to one step below kLowest.
    if (transform().position().y > kLowest)
        transform().Translate(-engine::kUp * (textMoveSpeed * engine::time().deltaTime));
}

}  // namespace game
