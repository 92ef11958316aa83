#include "app/window/FramePacer.h"

#include <gtest/gtest.h>

#include <vector>

namespace tests::window {
namespace {

// A window's frames on a clock of our own: each frame takes `work` seconds, and a sleep moves
// the clock to its end.
struct FakeWindow {
    double clock = 100.0;
    std::vector<double> sleeps;
    game::window::FramePacer pacer;

    explicit FakeWindow(int cap)
        : pacer(
              cap, [this] { return clock; },
              [this](double until) {
                  sleeps.push_back(until - clock);
                  clock = until;
              }) {}
    // The frames a second over `frames` frames.
    double Rate(int frames, double work) {
        double start = clock;
        for (int i = 0; i < frames; ++i) {
            clock += work;
            pacer.FrameDone();
        }
        return frames / (clock - start);
    }
};

TEST(FramePacer, FramesFasterThanTheCapAreHeldToItAndSlowerOnesAreLeftAlone) {
    struct Case {
        const char* what;
        int cap;
        double work;  // seconds a frame takes by itself
        double rate;  // frames a second after the first second
        bool capping;
    } cases[] = {
        {"no sync, a simple screen", 60, 1.0 / 600.0, 60.0, true},
        {"a cap of 30", 30, 1.0 / 600.0, 30.0, true},
        {"a display that syncs at the cap", 60, 1.0 / 60.0, 60.0, false},
        {"a display a little faster than nominal", 60, 1.0 / 61.0, 61.0, false},
        {"frames slower than the cap", 60, 1.0 / 40.0, 40.0, false},
        {"no cap", 0, 1.0 / 600.0, 600.0, false},
    };
    for (const Case& c : cases) {
        FakeWindow w(c.cap);
        w.Rate(60, c.work);  // the pacer finds out
        EXPECT_NEAR(w.Rate(600, c.work), c.rate, c.rate * 0.01) << c.what;
        EXPECT_EQ(w.pacer.capping(), c.capping) << c.what;
        EXPECT_EQ(w.sleeps.empty(), !c.capping) << c.what;
    }
}

TEST(FramePacer, AStallIsNotMadeUpWithABurstOfFrames) {
    FakeWindow w(60);
    w.Rate(60, 1.0 / 600.0);
    ASSERT_TRUE(w.pacer.capping());
    w.clock += 2.0;  // a dragged window, a debugger
    w.pacer.FrameDone();
    w.sleeps.clear();
    EXPECT_NEAR(w.Rate(60, 1.0 / 600.0), 60.0, 0.6) << "the frames after it keep their pace";
    for (double s : w.sleeps) EXPECT_GT(s, 0.01);
}

}  // namespace
}  // namespace tests::window
