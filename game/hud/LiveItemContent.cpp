/*
 * Fills the row with life icons on the first frame, then empties one for each shot the game
 * controller reports. The stack holds the icons that are still full, so its size is the number of
 * lives left; a spent icon leaves the stack but is not removed from the row.
 */
#include "game/hud/LiveItemContent.h"

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "game/core/Constants.h"
#include "game/hud/LiveItem.h"
#include "game/play/GameController.h"

namespace game {

void LiveItemContent::OnFirstFrame() {
    if (GameController* controller = gameController.get()) {
        engine::Ref<LiveItemContent> self(this);
        // The handler keeps a Ref and tests it, so a shot reported after this component is gone
        // does nothing.
        controller->OnBombFired += [self] {
            if (self) self->LoseLive();
        };
    } else {
        engine::Log::Warning("LiveItemContent on " + entity().name() + " has no gameController");
    }
    PopulateLiveItems();
}

void LiveItemContent::PopulateLiveItems() {
    for (int i = 0; i < Constants::LIVE_COUNT; ++i) AddItem();
}

void LiveItemContent::AddItem() {
    LiveItem* prototype = liveItemPrototype.get();
    if (!prototype) {
        engine::Log::Warning("LiveItemContent on " + entity().name() + " has no liveItemPrototype");
        return;
    }
    engine::Entity& clone = engine::app().Instantiate(prototype->entity(), &transform());
    clone.SetActive(true);
    liveItemStack.emplace_back(clone.GetComponent<LiveItem>());
}

void LiveItemContent::LoseLive() {
    // A shot beyond the last life finds the stack empty and changes nothing.
    if (liveItemStack.empty()) return;
    engine::Ref<LiveItem> top = liveItemStack.back();
    liveItemStack.pop_back();
    if (LiveItem* item = top.get()) item->Defill();
}

}  // namespace game
