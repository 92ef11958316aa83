#pragma once
#include <functional>

namespace game::window {

// Holds a window's frames to at most `cap` a second (0: no cap). A swap that waits for the
// display (vertical sync) paces the frames by itself, and then the pacer does nothing; it
// measures the real rate over every kMeasureFrames frames and, once they come faster than the cap
// (no sync offered, a driver that ignores it, a display faster than the cap), sleeps each frame
// to its turn from then on. Times are seconds on a steady clock.
class FramePacer {
public:
    using Now = std::function<double()>;
    using SleepUntil = std::function<void(double)>;

    // The real steady clock and sleep unless others are given (tests).
    explicit FramePacer(int cap, Now now = nullptr, SleepUntil sleepUntil = nullptr);

    // Call once per frame, after the swap.
    void FrameDone();
    bool capping() const { return capping_; }
    int cap() const { return cap_; }

    static constexpr int kDefaultCap = 60;
    static constexpr int kMeasureFrames = 10;

private:
    int cap_;
    Now now_;
    SleepUntil sleepUntil_;
    bool capping_ = false;
    double next_ = 0.0;  // when the next frame may end, while capping
    double measureStart_ = -1.0;
    int measured_ = 0;
};

}  // namespace game::window
