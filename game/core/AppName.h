#pragma once

namespace game {

// The name the engine knows the game by (engine::AppConfig::name): its data folder, the prefix
// of its environment variables (TOPPLE_DATA_DIR, TOPPLE_CONTENT_DIR…) and its web requests' user
// agent.
inline constexpr const char* kAppName = "topple";

}  // namespace game
