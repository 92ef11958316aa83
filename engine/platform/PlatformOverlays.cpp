/*
 * Collects the visible overlays of whichever platform clients the app has, advertisement first,
 * and CloseTop relies on that order.
 */
#include "engine/platform/PlatformOverlays.h"

#include "engine/platform/AdClient.h"
#include "engine/platform/GameServices.h"

namespace engine {

std::vector<Overlay*> PlatformOverlays::Visible(App& app) {
    std::vector<Overlay*> out;
    if (auto* ads = app.GetSystem<AdClient>(); ads && ads->overlay().visible())
        out.push_back(&ads->overlay());
    if (auto* gs = app.GetSystem<GameServices>(); gs && gs->overlay().visible())
        out.push_back(&gs->overlay());
    return out;
}

bool PlatformOverlays::CloseTop(App& app) {
    auto visible = Visible(app);
    if (visible.empty()) return false;
    // The list was made beforehand, so an overlay opened by this close action stays open.
    visible.front()->Close();
    return true;
}

}  // namespace engine
