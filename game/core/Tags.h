#pragma once

namespace game::tags {

// The tags the game's entities carry. Tag an entity and look for one only by these: a tag
// spelt out anywhere else is one the rest of the game never meets. The words are those the
// building files, drive scripts and tests know; do not change them.

// A standing block of a level's or the classic mode's building.
inline constexpr const char* kBlock = "buildingelement";
// A block that has fallen and scored; it scores no more.
inline constexpr const char* kFallen = "fallenObject";
// A ball shot from a cannon.
inline constexpr const char* kBall = "bombShot";
// A volume that hands stray balls back to the pool.
inline constexpr const char* kBallCollecter = "BallCollecter";

// The grid editor: the floating element, the fixed ones, and the cells they may stand on.
inline constexpr const char* kNotPlaced = "notPlaced";
inline constexpr const char* kPlaced = "placed";
inline constexpr const char* kFundamental = "fundamental";

// The palette editor's boxes.
inline constexpr const char* kUnselected = "Unselected";
inline constexpr const char* kSelected = "Selected";

// A button of the building library's list.
inline constexpr const char* kBuildingButton = "buildingButton";

}  // namespace game::tags
