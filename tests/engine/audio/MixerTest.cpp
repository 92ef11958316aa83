/*
 * Feeds sounds with known samples into a mixer and compares what comes out, sample by sample.
 * Voices start with Play and are then consumed by mixing or by advancing, so each call carries on
 * where the last one ended. A voice is addressed by the id Play returns, or together with others
 * by the owner number passed as its last argument. Output is interleaved stereo: the left sample
 * of frame n is at index 2n, the right one after it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"

using namespace engine;

namespace {

std::shared_ptr<Sound> Constant(float value, int frames, int channels = 1, int rate = 48000) {
    return std::make_shared<Sound>(
        "c", rate, channels, std::vector<float>(static_cast<size_t>(frames) * channels, value));
}

std::vector<float> MixFrames(Mixer& m, int frames) {
    // Filled with 99 so that a sample the mixer leaves unwritten shows up; silence too has to be
    // written.
    std::vector<float> out(static_cast<size_t>(frames) * 2, 99.0f);
    m.Mix(out.data(), frames);
    return out;
}

}  // namespace

TEST(MixerTest, VoicesAreScaledByTheirVolumeAndTheMasterVolumeThenSummed) {
    Mixer m;
    m.Play(Constant(0.5f, 100), 0.5f, false, 1);  // mono: both sides
    auto stereo =
        std::make_shared<Sound>("s", 48000, 2, std::vector<float>{0.2f, -0.4f, 0.2f, -0.4f});
    m.Play(stereo, 1.0f, true, 2);
    m.SetMasterVolume(0.5f);
    auto out = MixFrames(m, 2);
    // The mono voice gives 0.5 x 0.5 = 0.25 on both sides. With the stereo samples and the master
    // volume of 0.5 that makes 0.225 left and -0.075 right.
    EXPECT_FLOAT_EQ(out[0], (0.25f + 0.2f) * 0.5f);
    EXPECT_FLOAT_EQ(out[1], (0.25f - 0.4f) * 0.5f);

    m.SetMasterVolume(0.0f);
    out = MixFrames(m, 2);
    EXPECT_EQ(out, std::vector<float>(4, 0.0f)) << "a volume of 0 silences everything at once";
}

TEST(MixerTest, MasterVolumeIsClampedAndTheSumNeverLeavesMinusOneToOne) {
    Mixer m;
    for (float v : {-1.0f, 2.0f, 0.3f}) {
        m.SetMasterVolume(v);
        EXPECT_FLOAT_EQ(m.masterVolume(), v < 0 ? 0.0f : (v > 1 ? 1.0f : v));
    }
    m.SetMasterVolume(1.0f);
    for (int i = 0; i < 3; ++i) m.Play(Constant(0.9f, 10), 1.0f, false, 1);
    m.Play(Constant(-1.0f, 10, 1), 5.0f, false, 2);  // volume clamped to 1
    auto out = MixFrames(m, 1);
    // Three voices of 0.9 less 1 make 1.7, cut to 1. Had the volume of 5 been kept, the sum would
    // be 2.7 - 5 and the result -1, so this also proves the clamp on the voice's volume.
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 1.0f);
    m.StopOwner(1);
    out = MixFrames(m, 1);
    // One call removes all three voices of owner 1, leaving the -1 of owner 2.
    EXPECT_FLOAT_EQ(out[0], -1.0f);
}

TEST(MixerTest, AVoiceEndsAfterItsLengthUnlessItLoops) {
    // Mixer and sounds share the rate of 1000, so one output frame uses up exactly one sound
    // frame.
    Mixer m(1000);
    auto once = m.Play(Constant(0.5f, 10, 1, 1000), 1.0f, false, 1);
    auto looped = m.Play(Constant(0.25f, 10, 1, 1000), 1.0f, true, 2);
    auto out = MixFrames(m, 15);
    // The tenth and last frame of the one-shot, still summed with the loop: 0.5 + 0.25.
    EXPECT_FLOAT_EQ(out[2 * 9], 0.75f);
    EXPECT_FLOAT_EQ(out[2 * 10], 0.25f) << "the one-shot is over after ten frames";
    EXPECT_FALSE(m.IsPlaying(once));
    EXPECT_TRUE(m.IsPlaying(looped));
    EXPECT_TRUE(m.OwnerPlaying(2));
    m.Stop(looped);
    // The one-shot was dropped when it ended and the loop by Stop, so no voice is left.
    EXPECT_EQ(m.voiceCount(), 0u);
    EXPECT_EQ(MixFrames(m, 3), std::vector<float>(6, 0.0f));
}

TEST(MixerTest, ClipsAtAnotherRateAreResampledByInterpolation) {
    Mixer m(48000);
    // Two source frames at half the output rate: 0, 1 → output 0, 0.5, 1, then the end.
    auto ramp = std::make_shared<Sound>("r", 24000, 1, std::vector<float>{0.0f, 1.0f});
    auto v = m.Play(ramp, 1.0f, false, 1);
    auto out = MixFrames(m, 5);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[2], 0.5f);
    EXPECT_FLOAT_EQ(out[4], 1.0f);
    // Output frame 4 falls on source position 2.0, past both samples. Frame 3, at position 1.5
    // between the last sample and the end, is left unchecked.
    EXPECT_FLOAT_EQ(out[8], 0.0f);
    EXPECT_FALSE(m.IsPlaying(v));
    EXPECT_DOUBLE_EQ(ramp->seconds(), 2.0 / 24000);
}

TEST(MixerTest, EmptyOrMissingSoundsAreNotPlayed) {
    Mixer m;
    // An id of 0 means nothing was started, so a real voice never gets it.
    EXPECT_EQ(m.Play(nullptr, 1.0f, false, 1), 0u);
    EXPECT_EQ(m.Play(std::make_shared<Sound>("e", 48000, 1, std::vector<float>{}), 1.0f, true, 1),
              0u);
    // A rate of 0 is refused even though the sound has a sample: it gives no speed to play at.
    EXPECT_EQ(m.Play(std::make_shared<Sound>("z", 0, 1, std::vector<float>{1.0f}), 1.0f, true, 1),
              0u);
    EXPECT_EQ(m.voiceCount(), 0u);
}

// A sound decoded on first read is decoded when it starts, on the thread that starts it; one that
// cannot be decoded is not played.
TEST(MixerTest, ASoundIsDecodedWhenItStartsAndOneThatCannotBeIsNotPlayed) {
    int decodes = 0;
    auto lazy = std::make_shared<Sound>("lazy", [&decodes] {
        ++decodes;
        return Sound::Clip{48000, 1, std::vector<float>(10, 0.25f)};
    });
    auto bad = std::make_shared<Sound>("bad", [] { return Sound::Clip{}; });
    Mixer m;
    EXPECT_FALSE(lazy->decoded());
    Mixer::VoiceId v = m.Play(lazy, 1.0f, false, 1);
    EXPECT_NE(v, 0u);
    EXPECT_TRUE(lazy->decoded());
    EXPECT_FLOAT_EQ(MixFrames(m, 1)[0], 0.25f);
    m.Play(lazy, 1.0f, false, 1);
    // The second Play reuses the samples decoded for the first.
    EXPECT_EQ(decodes, 1);
    EXPECT_EQ(m.Play(bad, 1.0f, true, 1), 0u);
    // decoded() tells that decoding was tried, not that it gave a playable sound.
    EXPECT_TRUE(bad->decoded());
}

// Advancing without mixing moves the voices exactly as mixing does: chunk by chunk the same
// voices play, they end on the same frame, and what is mixed afterwards is the same.
TEST(MixerTest, AdvancingPlaysTheVoicesOnAsMixingDoes) {
    struct Case {
        const char* what;
        int rate;
        size_t frames;
        bool loop;
    };
    // At 192000 a voice moves 4 source frames per output frame, so the 2-frame loop wraps twice
    // within one frame and the 3-frame sound is over in one.
    const Case cases[] = {
        {"short, at the output's rate", 48000, 1000, false},
        {"at another rate", 44100, 1501, false},
        {"looping at another rate", 22050, 613, true},
        {"looping, shorter than a chunk", 44100, 3, true},
        {"looping, past its end every frame", 192000, 2, true},
        {"shorter than a frame", 192000, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> samples(c.frames);
        // A ramp that repeats after 97 frames, from -0.5 to just under 0.5, so a voice at the
        // wrong position mixes different samples.
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = float(i % 97) / 97.0f - 0.5f;
        auto sound = std::make_shared<Sound>("s", c.rate, 1, samples);
        Mixer mixed, advanced, once;  // `once` moves on by all the chunks in one go
        Mixer::VoiceId a = mixed.Play(sound, 0.5f, c.loop, 1);
        Mixer::VoiceId b = advanced.Play(sound, 0.5f, c.loop, 1);
        once.Play(sound, 0.5f, c.loop, 1);
        // Sized for the largest chunk below, 300 frames; a longer chunk needs a larger buffer.
        std::vector<float> out(300 * Mixer::kChannels);
        uint64_t total = 0;
        // The chunks add up to 1763 frames. The longest one-shot, 1501 frames at 44100, lasts
        // about 1634 output frames, so all one-shots end within the chunks, and the loops play on.
        for (int chunk : {1, 7, 300, 299, 256, 300, 300, 300}) {
            mixed.Mix(out.data(), chunk);
            advanced.Advance(uint64_t(chunk));
            total += uint64_t(chunk);
            ASSERT_EQ(mixed.IsPlaying(a), advanced.IsPlaying(b)) << "after a chunk of " << chunk;
        }
        once.Advance(total);
        std::vector<float> after(64 * Mixer::kChannels), afterAdvance(after.size()),
            afterOnce(after.size());
        mixed.Mix(after.data(), 64);
        advanced.Mix(afterAdvance.data(), 64);
        once.Mix(afterOnce.data(), 64);
        // Compared exactly, not within a tolerance: advancing must reach the very position mixing
        // does, fractions included, whether in chunks or in one step.
        EXPECT_EQ(after, afterAdvance);
        EXPECT_EQ(after, afterOnce);
        EXPECT_EQ(mixed.voiceCount(), c.loop ? 1u : 0u);
        EXPECT_EQ(once.voiceCount(), mixed.voiceCount());
    }
}
