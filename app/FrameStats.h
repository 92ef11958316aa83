#pragma once
#include <chrono>
#include <optional>
#include <string>

namespace game::app {

// What --stats prints, windowed or headless: a line for each second of frames and one for the
// whole run, each "stats: <period> N frames, F fps, M ms per frame, C ms cpu per frame" (the
// time of the frames' steps), to which the caller may add what it drew.
class FrameStats {
public:
    FrameStats();
    // One more frame, whose step took `stepSeconds`.
    void Count(double stepSeconds);
    // The last second's line once a second has passed since the last one; nothing before.
    std::optional<std::string> TakeSecond();
    std::string Run() const;

private:
    using Clock = std::chrono::steady_clock;
    static std::string Line(const char* what, int frames, double seconds, double stepSeconds);
    Clock::time_point runStart_, periodStart_;
    int frames_ = 0, periodFrames_ = 0;
    double stepSeconds_ = 0.0, periodStepSeconds_ = 0.0;
};

}  // namespace game::app
