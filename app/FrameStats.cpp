/*
 * Keeps two sets of frame totals, one since construction and one for the current period, and
 * formats either as averages. Count adds to both, while TakeSecond clears only the period's, so
 * Run still covers the whole run.
 */
#include "app/FrameStats.h"

#include <cstdio>

namespace game::app {

FrameStats::FrameStats() : runStart_(Clock::now()), periodStart_(runStart_) {}

void FrameStats::Count(double stepSeconds) {
    ++frames_;
    ++periodFrames_;
    stepSeconds_ += stepSeconds;
    periodStepSeconds_ += stepSeconds;
}

std::optional<std::string> FrameStats::TakeSecond() {
    const auto now = Clock::now();
    const double period = std::chrono::duration<double>(now - periodStart_).count();
    // A period closes at the first call after a full second, and its real length is the divisor:
    // 50 frames in 1.25 s give 40.0 fps and 25.00 ms per frame.
    if (period < 1.0) return std::nullopt;
    std::string line = Line("last second:", periodFrames_, period, periodStepSeconds_);
    periodStart_ = now;
    periodFrames_ = 0;
    periodStepSeconds_ = 0.0;
    return line;
}

std::string FrameStats::Run() const {
    return Line("run:", frames_, std::chrono::duration<double>(Clock::now() - runStart_).count(),
                stepSeconds_);
}

std::string FrameStats::Line(const char* what, int frames, double seconds, double stepSeconds) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "stats: %s %d frames, %.1f fps, %.2f ms per frame, %.2f ms cpu per frame", what,
                  frames, seconds > 0.0 ? frames / seconds : 0.0,
                  frames > 0 ? seconds * 1000.0 / frames : 0.0,
                  frames > 0 ? stepSeconds * 1000.0 / frames : 0.0);
    return text;
}

}  // namespace game::app
