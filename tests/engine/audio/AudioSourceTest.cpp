/*
 * Plays clips through audio sources on a headless app and checks the results in two places: the
 * audio system's record of started sounds and the mixer's live voices. The record keeps sounds
 * that were cut off or have ended, while the voice count covers only what still plays. Frames move
 * the voices on by real time, so clip lengths and frame counts are chosen together.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "AudioTest.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/SilentAudioBackend.h"

using namespace engine;

TEST_F(AudioTest, PlayOnceIsRecordedAndEndsAfterTheClipsLengthOfRealTime) {
    AudioSource& cannon = Source("Cannon");
    auto shot = Clip("audioCannonShot", 0.25);
    cannon.PlayOneShot(shot);
    EXPECT_TRUE(cannon.isPlaying());

    AudioSystem& audio = AudioSystem::Of(*app);
    ASSERT_EQ(audio.started().size(), 1u);
    EXPECT_EQ(audio.started()[0].clip, "audioCannonShot");
    EXPECT_EQ(audio.started()[0].source, "Cannon");
    EXPECT_TRUE(audio.started()[0].oneShot);
    EXPECT_STREQ(audio.backendName(), "silent");

    app->time().timeScale = 0.0f;  // a paused game still hears its sounds to the end
    app->RunFrames(14);            // 14/60 s < 0.25 s
    EXPECT_TRUE(cannon.isPlaying());
    // 16 frames are about 0.267 s, just past the clip's 0.25 s.
    app->RunFrames(2);
    EXPECT_FALSE(cannon.isPlaying());
}

TEST_F(AudioTest, PlayRestartsTheClipOneShotsLayerAndStopEndsEverything) {
    AudioSource& s = Source("Speaker");
    s.clip = Clip("music", 10.0);
    s.volume = 0.8f;
    s.Play();
    s.Play();  // restarts rather than doubling
    s.PlayOneShot(Clip("blip", 10.0), 0.5f);
    AudioSystem& audio = AudioSystem::Of(*app);
    // One voice for the restarted music and one for the blip layered over it.
    EXPECT_EQ(audio.mixer().voiceCount(), 2u);
    // Three starts are on record although two voices play: the first Play was replaced but stays
    // listed.
    ASSERT_EQ(audio.started().size(), 3u);
    // The source's 0.8 times the shot's own 0.5.
    EXPECT_FLOAT_EQ(audio.started()[2].volume, 0.4f);

    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio.mixer().voiceCount(), 0u);

    s.clip = Clip("loop", 0.1);
    s.loop = true;
    s.Play();
    // A full second, or ten rounds of the 0.1 s clip.
    app->RunFrames(60);
    EXPECT_TRUE(s.isPlaying()) << "a looping clip plays on";
}

TEST_F(AudioTest, ASourceThatIsDisabledOrDestroyedFallsSilent) {
    AudioSource& a = Source("A");
    AudioSource& b = Source("B");
    a.PlayOneShot(Clip("x", 5.0));
    b.PlayOneShot(Clip("y", 5.0));
    AudioSystem& audio = AudioSystem::Of(*app);
    EXPECT_EQ(audio.mixer().voiceCount(), 2u);

    a.entity().SetActive(false);
    // No frame runs in between: deactivating silences the source at once.
    EXPECT_FALSE(a.isPlaying());
    a.PlayOneShot(Clip("z", 1.0));
    EXPECT_FALSE(a.isPlaying()) << "an inactive source plays nothing";
    EXPECT_TRUE(Log::Contains(LogLevel::Warning, "while inactive"));

    app->Destroy(b.entity());
    app->StepFrame();
    // Zero covers both sources, the deactivated one and the destroyed one.
    EXPECT_EQ(audio.mixer().voiceCount(), 0u);
}

TEST_F(AudioTest, PlayingWithoutAClipIsAWarningNotACrash) {
    AudioSource& s = Source("Cannon");
    s.Play();
    s.PlayOneShot(nullptr);
    EXPECT_FALSE(s.isPlaying());
    // Play without a clip set and PlayOneShot with null each log one warning.
    EXPECT_EQ(Log::Count("without a clip"), 2u);
}

TEST_F(AudioTest, TheListenerVolumeIsClampedAndScalesWhatIsHeard) {
    // The volume is static, so this would fail if a value set by an earlier test survived into a
    // new app.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f) << "every run starts at full volume";
    struct Case {
        float set;
        float read;
    };
    // The order matters: NaN is ignored and leaves the 0.5 set just before it. Infinity is clamped
    // like any other large value.
    for (const Case& c : {Case{0.25f, 0.25f}, Case{1.5f, 1.0f}, Case{-0.5f, 0.0f}, Case{0.5f, 0.5f},
                          Case{std::numeric_limits<float>::quiet_NaN(), 0.5f},
                          Case{std::numeric_limits<float>::infinity(), 1.0f}}) {
        SCOPED_TRACE(c.set);
        AudioListener::SetVolume(c.set);
        EXPECT_FLOAT_EQ(AudioListener::volume(), c.read);
    }

    AudioSource& s = Source("Speaker");
    s.clip = Clip("tone", 5.0, 0.8f);
    s.Play();
    // The cast is unchecked and holds only because this test opens no device, which leaves the
    // silent backend in use.
    auto& silent = static_cast<SilentAudioBackend&>(AudioSystem::Of(*app).backend());
    // What a device would hear next.
    std::vector<float> heard(256 * Mixer::kChannels);
    for (float volume : {1.0f, 0.5f, 0.0f}) {
        AudioListener::SetVolume(volume);
        app->StepFrame();
        // Mixing by hand also moves the voice on by 256 frames each time, which the 5 s clip
        // easily outlasts.
        AudioSystem::Of(*app).mixer().Mix(heard.data(), 256);
        float peak = 0.0f;
        for (float v : heard) peak = std::max(peak, std::fabs(v));
        // The tone is a constant 0.8, so the peaks expected are 0.8, 0.4 and 0.
        EXPECT_NEAR(peak, 0.8f * volume, 1e-6) << volume;
    }
    EXPECT_GT(silent.framesPlayed(), 0u);
}

TEST_F(AudioTest, ClonedSourcesKeepTheirSettingsButNotWhatPlays) {
    AudioSource& s = Source("Cannon");
    s.clip = Clip("shot", 5.0);
    s.volume = 0.3f;
    s.Play();
    Entity& copy = app->Instantiate(s.entity());
    auto* c = copy.GetComponent<AudioSource>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->clip, s.clip);
    EXPECT_FLOAT_EQ(c->volume, 0.3f);
    EXPECT_FALSE(c->isPlaying());
    c->Play();
    s.Stop();
    // Voices belong to the source that started them, so stopping the original does not touch its
    // clone's.
    EXPECT_TRUE(c->isPlaying());
}
