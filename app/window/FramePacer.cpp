#include "app/window/FramePacer.h"

#include <chrono>
#include <thread>

namespace game::window {

namespace {
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
void SleepUntilSeconds(double t) {
    std::this_thread::sleep_for(std::chrono::duration<double>(t - SteadySeconds()));
}
}  // namespace

FramePacer::FramePacer(int cap, Now now, SleepUntil sleepUntil)
    : cap_(cap > 0 ? cap : 0),
      now_(now ? std::move(now) : Now(SteadySeconds)),
      sleepUntil_(sleepUntil ? std::move(sleepUntil) : SleepUntil(SleepUntilSeconds)) {}

void FramePacer::FrameDone() {
    if (cap_ == 0) return;
    const double period = 1.0 / cap_, now = now_();
    if (capping_) {
        // Each frame's turn follows the last one's, so a short sleep's error does not add up;
        // a frame that came too late starts the count afresh instead of hurrying the next ones.
        next_ += period;
        if (next_ < now - period) next_ = now;
        if (next_ > now) sleepUntil_(next_);
        return;
    }
    if (measureStart_ < 0.0) {
        measureStart_ = now;
        measured_ = 0;
        return;
    }
    if (++measured_ < kMeasureFrames) return;
    // Faster than the cap by more than a display's drift from its nominal rate.
    if (measured_ > (now - measureStart_) * cap_ * 1.05) {
        capping_ = true;
        next_ = now;
    }
    measureStart_ = now;
    measured_ = 0;
}

}  // namespace game::window
