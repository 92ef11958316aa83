/*
 * Forwards gameplay events to the running app's analytics client, fetched on each call, so no
 * state is kept here.
 */
#include "game/core/GameAnalytics.h"

#include "engine/core/App.h"
#include "engine/platform/AnalyticsClient.h"

namespace game {

void LogGameProgress(int level) {
    engine::AnalyticsClient::Of(engine::app()).LogEvent("GameProgress", {{"Level", level}});
}

void LogBombFired() {
    // Sent without parameters, so the event itself does not tell the level.
    engine::AnalyticsClient::Of(engine::app()).LogEvent("BombFired");
}

}  // namespace game
