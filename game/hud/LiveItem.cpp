/*
 * Turns a life icon's fill image off, or does nothing when none is set.
 */
#include "game/hud/LiveItem.h"

#include "engine/ui/Image.h"

namespace game {

void LiveItem::Defill() {
    if (engine::Image* image = fillImage.get()) image->SetEnabled(false);
}

}  // namespace game
