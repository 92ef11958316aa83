#pragma once
#include <string>

namespace game {

// The game's tuning values, build indices and stored-settings keys; the tags are in Tags.h.
struct Constants {
    static constexpr float EPSILON = 0.0001f;
    static constexpr float LEVEL_WIN_PERCENTAGE = 0.4f;
    static constexpr int MENU_INDEX = 1;
    static constexpr int LEVEL_SELECT_INDEX = 2;
    static constexpr int FIRST_LEVEL_INDEX = 3;
    static constexpr int LIVE_COUNT = 5;
    static constexpr int SCORE_MULTIPLIER = 42;
    static constexpr int REMAINING_LIVE_MULTIPLIER = 1000;
    static constexpr int INTERSTITIAL_AD_PERIOD = 4;
    static constexpr int LEVEL_FAIL_TOLERANCE_TIMER = 5;
    static constexpr float SPEED_INCREMENT_PER_FRAME = 50.0f;
    static constexpr int MIN_SPEED = 0;
    static constexpr int MAX_SPEED = 2250;
    static constexpr const char* UNLOCKED_LEVEL_COUNT_KEY = "unlockedLevelCount";
    // Game-services identifiers of two achievements; they come with the publisher settings.
    static const std::string& MAXIMUM_SCORE_ACH_ID();
    static const std::string& ONE_SHOT_ONE_KILL_ACH_ID();
    static constexpr const char* ANALOG_TOGGLE = "AnalogToggle";
    static constexpr const char* JOYSTICK_TOGGLE = "JoystickToggle";

    // The last level's build index: 25 levels follow the first.
    static constexpr int LEVEL_COUNT = 25;
    static constexpr int LAST_LEVEL_INDEX = FIRST_LEVEL_INDEX + LEVEL_COUNT - 1;
};

}  // namespace game
