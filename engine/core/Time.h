#pragma once
#include <cstdint>

namespace engine {

// The app's clocks. `time` and `deltaTime` are game time, scaled by `timeScale`; while the time
// scale is 0 no physics step runs and game time stands still. `realTime` always runs.
struct Time {
    float deltaTime = 0.0f;  // game seconds of this frame (the fixed step inside physics steps)
    float unscaledDeltaTime = 0.0f;  // real seconds of this frame
    float fixedDeltaTime = 0.02f;    // game seconds per physics step
    float timeScale = 1.0f;
    float maximumDeltaTime = 1.0f / 3.0f;  // longest frame the physics catches up on
    double time = 0.0;                     // game seconds since the start
    double fixedTime = 0.0;                // game time of the latest physics step
    double realTime = 0.0;                 // real seconds since the start
    uint64_t frameCount = 0;
    uint64_t fixedStepCount = 0;
    bool inPhysicsStep = false;
};

}  // namespace engine
