/*
 * Opens sound output through SDL with a driver picked by each test: one that does not exist, and
 * SDL's dummy. The choice travels through an environment variable, so the guard must be in place
 * before OpenDevice is called. Without a device the app's frames move playback along; with one,
 * the device's thread pulls samples from the mixer while the test thread starts and stops voices.
 */
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "AudioTest.h"
#include "engine/audio/SdlAudioBackend.h"

using namespace engine;

namespace {

// Picks SDL's audio driver for one test.
class DriverGuard {
public:
    explicit DriverGuard(const char* driver) {
        // Copied into a string at once, because the setenv below may invalidate the pointer that
        // getenv returned.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~DriverGuard() {
        if (old_)
            setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    // Empty when the variable was not set at all; the destructor then removes it instead of
    // writing a value back.
    std::optional<std::string> old_;
};

}  // namespace

TEST_F(AudioTest, WithoutADeviceTheSoundStaysSilentAndStillPlays) {
    DriverGuard driver("no-such-driver");
    AudioSystem& audio = AudioSystem::Of(*app);
    EXPECT_FALSE(audio.OpenDevice());
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_STREQ(audio.backendName(), "silent");
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "Cannot open the audio device"));

    AudioSource& s = Source("Cannon");
    s.PlayOneShot(Clip("shot", 0.1));
    // 10 frames at 60 a second are about 0.17 s, past the clip's 0.1 s.
    app->RunFrames(10);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, OnTheDeviceItsOwnThreadPlaysTheSoundsToTheEnd) {
    DriverGuard driver("dummy");  // SDL's device without hardware: real callbacks, no speaker
    AudioSystem& audio = AudioSystem::Of(*app);
    if (!audio.OpenDevice()) GTEST_SKIP() << "SDL has no dummy audio driver here";
    EXPECT_STREQ(audio.backendName(), "SDL audio device");

    AudioSource& s = Source("Cannon");
    s.PlayOneShot(Clip("shot", 0.05));
    s.clip = Clip("music", 60.0);
    s.loop = true;
    s.Play();
    // No frame runs: the device alone must move playback along.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // Two voices start, the short shot and the 60 s loop. The deadline turns a stalled device into
    // a failed check instead of an endless wait.
    while (audio.mixer().voiceCount() > 1 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(audio.mixer().voiceCount(), 1u) << "the short clip ended, the loop plays on";
    EXPECT_GT(static_cast<SdlAudioBackend&>(audio.backend()).callbacks(), 0u);
    // Sources stopping while the device pulls samples: the mixer's lock keeps them apart.
    for (int i = 0; i < 200; ++i) {
        s.PlayOneShot(Clip("blip", 0.01));
        if (i % 3 == 0) s.Stop();
    }
    app->RunFrames(5);
}
