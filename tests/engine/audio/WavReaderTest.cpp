/*
 * Checks the WAVE reader at two levels. The first two tests hand bytes made by WavBuilder straight
 * to the parser, one for the encodings it accepts and one for damaged or unsupported input with
 * the reason it gives. The last test goes through real files in a temporary folder, where loading
 * and decoding are separate steps: a load hands back a sound, and reading its samples is what
 * decodes it. That test depends on the order of its checks, because a single read changes both the
 * sound's state and the log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "WavBuilder.h"
#include "engine/audio/WavReader.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Fixes the sound's name so the cases deal only with bytes. When why is given, the parser leaves
// its reason for a refusal there.
std::shared_ptr<Sound> Parse(const std::vector<uint8_t>& bytes, std::string* why = nullptr) {
    return WavReader::Parse(bytes, "clip", why);
}

}  // namespace

TEST(WavReaderTest, ReadsEachSupportedEncoding) {
    {
        WavBuilder w;  // 16-bit mono
        // Samples are scaled by 1/32768, so 16384 becomes 0.5 and -32768 becomes exactly -1. The
        // largest value, 32767, falls just short of 1, which is why it is compared with a
        // tolerance.
        w.Samples16({0, 16384, -32768, 32767});
        auto s = Parse(w.Build());
        ASSERT_TRUE(s);
        EXPECT_EQ(s->sampleRate(), 8000);
        EXPECT_EQ(s->channels(), 1);
        ASSERT_EQ(s->samples().size(), 4u);
        EXPECT_FLOAT_EQ(s->samples()[1], 0.5f);
        EXPECT_FLOAT_EQ(s->samples()[2], -1.0f);
        EXPECT_NEAR(s->samples()[3], 1.0f, 1e-4);
        // Four mono frames at 8000 per second last 0.0005 seconds.
        EXPECT_DOUBLE_EQ(s->seconds(), 4.0 / 8000);
    }
    {
        WavBuilder w;  // 8-bit unsigned stereo
        w.bits = 8;
        w.channels = 2;
        w.sampleRate = 22050;
        // Unsigned 8-bit audio has its zero at 128, so a sample is (v - 128) / 128: 255 gives
        // 127/128, 0 gives -1 and 192 gives 0.5. Left and right alternate, making two frames of
        // four samples.
        w.data = {128, 255, 0, 192};
        auto s = Parse(w.Build());
        ASSERT_TRUE(s);
        EXPECT_EQ(s->channels(), 2);
        EXPECT_EQ(s->sampleRate(), 22050);
        ASSERT_EQ(s->samples().size(), 4u);
        EXPECT_FLOAT_EQ(s->samples()[0], 0.0f);
        EXPECT_NEAR(s->samples()[1], 127.0f / 128, 1e-6);
        EXPECT_FLOAT_EQ(s->samples()[2], -1.0f);
        EXPECT_FLOAT_EQ(s->samples()[3], 0.5f);
    }
    {
        WavBuilder w;  // 32-bit float, out-of-range values clamped
        w.format = 3;
        w.bits = 32;
        // 1.5 must come back as 1, while the two values already in range must come back exactly as
        // they were.
        w.SamplesFloat({0.25f, -0.75f, 1.5f});
        auto s = Parse(w.Build());
        ASSERT_TRUE(s);
        EXPECT_EQ(s->samples(), (std::vector<float>{0.25f, -0.75f, 1.0f}));
    }
    {
        WavBuilder w;  // extensible layout, 16-bit stereo, with a list chunk and an odd chunk
        w.channels = 2;
        w.Samples16({100, -100});
        // Build writes just two chunks, so this layout is put together by hand.
        std::vector<uint8_t> chunks;
        WavBuilder::Chunk(chunks, "fmt ", w.ExtensibleFormatChunk(1));
        // The body has five bytes, so a pad byte follows it. A reader that skips five instead of
        // six would look for the data chunk one byte too early.
        WavBuilder::Chunk(chunks, "LIST", {'I', 'N', 'F', 'O', 'x'});
        WavBuilder::Chunk(chunks, "data", w.data);
        auto s = Parse(WavBuilder::Riff(chunks));
        ASSERT_TRUE(s);
        EXPECT_EQ(s->channels(), 2);
        ASSERT_EQ(s->samples().size(), 2u);
        EXPECT_FLOAT_EQ(s->samples()[0], 100.0f / 32768);
    }
    {
        WavBuilder w;  // 24-bit mono
        w.bits = 24;
        // Little-endian, so the first sample is 0x400000, and 4194304 / 8388608 = 0.5. The second
        // is 0xC00000, whose top bit has to be carried as a sign to give -0.5.
        w.data = {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0};  // +0.5, -0.5
        auto s = Parse(w.Build());
        ASSERT_TRUE(s);
        ASSERT_EQ(s->samples().size(), 2u);
        EXPECT_NEAR(s->samples()[0], 0.5f, 1e-6);
        EXPECT_NEAR(s->samples()[1], -0.5f, 1e-6);
    }
}

// Each refusal carries the decoder's reason; the cut-short cases are refused, not read in part.
TEST(WavReaderTest, RefusesEveryDamagedOrUnsupportedFile) {
    // A valid 16-bit mono file of 52 bytes: 12 of header, 24 of format chunk and 16 of data chunk.
    // Each call returns a fresh builder, so damage done for one case cannot reach the next.
    auto good = [] {
        WavBuilder w;
        w.Samples16({1, 2, 3, 4});
        return w;
    };
    auto bytesOf = [](WavBuilder w) { return w.Build(); };
    // The reason is a fragment that must appear somewhere in the parser's message, not the whole
    // message.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "too short"});
    cases.push_back({"not riff",
                     [&] {
                         auto b = bytesOf(good());
                         b[0] = 'X';
                         return b;
                     }(),
                     "not a Waveform file"});
    cases.push_back({"not wave",
                     [&] {
                         auto b = bytesOf(good());
                         b[8] = 'A';
                         return b;
                     }(),
                     "not a Waveform file"});
    cases.push_back({"truncated",
                     [&] {
                         auto b = bytesOf(good());
                         // Leaves 5 of the 8 sample bytes, while the data chunk's header still
                         // promises 8.
                         b.resize(b.size() - 3);
                         return b;
                     }(),
                     "data chunk"});
    cases.push_back({"huge chunk",
                     [&] {
                         auto b = bytesOf(good());
                         // Offset 40 is the 12-byte file header, the 24-byte format chunk and the
                         // 4-byte data tag. The size becomes 4294967295, which also tests that
                         // adding it to an offset does not wrap around.
                         b[40] = b[41] = b[42] = b[43] = 0xff;  // the data chunk's size
                         return b;
                     }(),
                     "truncates chunk"});
    cases.push_back({"adpcm",
                     [&] {
                         auto w = good();
                         w.format = 2;
                         return bytesOf(w);
                     }(),
                     "ADPCM"});
    cases.push_back({"64-bit float",
                     [&] {
                         auto w = good();
                         w.format = 3;
                         w.bits = 64;
                         // Two whole 8-byte samples, so the sample width is the reason for refusal
                         // and not a partial frame.
                         w.data.resize(16);
                         return bytesOf(w);
                     }(),
                     "64-bit"});
    cases.push_back({"3 channels",
                     [&] {
                         auto w = good();
                         w.channels = 3;
                         // Three 16-bit channels make a 6-byte frame. The usual 8 bytes would
                         // bring in a second fault.
                         w.data.resize(6);
                         return bytesOf(w);
                     }(),
                     "3 channels"});
    cases.push_back({"0 channels",
                     [&] {
                         auto w = good();
                         w.channels = 0;
                         return bytesOf(w);
                     }(),
                     "number of channels"});
    cases.push_back({"rate 0",
                     [&] {
                         auto w = good();
                         w.sampleRate = 0;
                         return bytesOf(w);
                     }(),
                     "sample rate"});
    cases.push_back({"block align",
                     [&] {
                         auto w = good();
                         // Declares 4 bytes a frame where 16-bit mono needs 2.
                         w.blockAlignDelta = 2;
                         return bytesOf(w);
                     }(),
                     "block alignment"});
    cases.push_back({"partial frame",
                     [&] {
                         auto w = good();
                         w.channels = 2;
                         // A stereo frame takes 4 bytes, so 6 bytes are one frame and a half.
                         w.data.resize(6);
                         return bytesOf(w);
                     }(),
                     "Truncated data chunk"});
    cases.push_back({"nan",
                     [&] {
                         WavBuilder w;
                         w.format = 3;
                         w.bits = 32;
                         // The bad value comes second, so a check of the first sample alone would
                         // miss it.
                         w.SamplesFloat({0.1f, std::numeric_limits<float>::quiet_NaN()});
                         return w.Build();
                     }(),
                     "not a number"});
    {
        WavBuilder w = good();
        std::vector<uint8_t> chunks;
        WavBuilder::Chunk(chunks, "data", w.data);
        // The format has to be known before samples can be interpreted, so the same two valid
        // chunks are refused in this order.
        WavBuilder::Chunk(chunks, "fmt ", w.FormatChunk());
        cases.push_back({"data first", WavBuilder::Riff(chunks), "after data chunk"});
    }
    {
        WavBuilder w = good();
        std::vector<uint8_t> chunks;
        WavBuilder::Chunk(chunks, "fmt ", w.FormatChunk());
        cases.push_back({"no data", WavBuilder::Riff(chunks), "Missing data chunk"});
    }
    {
        WavBuilder w = good();
        std::vector<uint8_t> chunks;
        auto fmt = w.FormatChunk();
        // Chunk takes its size from the shortened body, so the file is consistent and just the
        // format chunk is too small for its 16 bytes of fields.
        fmt.resize(10);
        WavBuilder::Chunk(chunks, "fmt ", fmt);
        WavBuilder::Chunk(chunks, "data", w.data);
        cases.push_back({"short fmt", WavBuilder::Riff(chunks), "too small"});
    }
    {
        WavBuilder w = good();
        std::vector<uint8_t> chunks;
        auto ext = w.ExtensibleFormatChunk(1);
        // Byte 26 is the first of the identifier's tail: 16 bytes of basic format, then 2, 4 and 2
        // come before it. The leading sub-format number still says 1, so a reader checking that
        // alone would accept the file.
        ext[26] = 0x42;  // a foreign sub-format identifier
        WavBuilder::Chunk(chunks, "fmt ", ext);
        WavBuilder::Chunk(chunks, "data", w.data);
        cases.push_back({"foreign guid", WavBuilder::Riff(chunks), "GUID"});
    }

    for (const Case& c : cases) {
        // Names the case in any failure below, since all of them share the same two checks.
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_EQ(Parse(c.bytes, &why), nullptr);
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
}

// A file is decoded when the sound is first read: one that cannot be decoded says so then, once,
// and reads as no samples at rate 0, which nothing plays.
TEST(WavReaderTest, FilesLoadByNameAndBadOnesReadAsNothingWithALogLine) {
    Log::SetEcho(false);
    // Lines left by earlier tests could otherwise satisfy the log checks below.
    Log::ClearCapture();
    tests::support::TempDir dir;
    WavBuilder w;
    w.Samples16({1000, -1000});
    auto good = w.Build();
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before it is loaded.
    std::ofstream(dir.path() / "cannonShot.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()), good.size());
    // Carries both tags a WAVE file starts with but no usable chunk after them. The upper-case
    // extension must still be picked up by the folder load.
    std::ofstream(dir.path() / "broken.WAV", std::ios::binary) << "RIFF1234WAVEjunk";
    std::ofstream(dir.path() / "notes.txt") << "not a sound";

    auto s = WavReader::Load(dir.path() / "cannonShot.wav");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->name(), "cannonShot");
    EXPECT_EQ(WavReader::Load(dir.path() / "missing.wav"), nullptr);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "missing.wav"));

    // Has to come before samples(), which does the decoding; the sample rate is read after it.
    EXPECT_FALSE(s->decoded());
    EXPECT_EQ(s->samples().size(), 2u);
    EXPECT_EQ(s->sampleRate(), 8000);

    Resources resources;
    // Counts cannonShot.wav and broken.WAV. The broken one counts because its contents are not yet
    // decoded, and notes.txt is passed over.
    EXPECT_EQ(WavReader::LoadFolder(resources, dir.path()), 2);
    EXPECT_TRUE(resources.Load<Sound>("cannonShot"));
    auto broken = resources.Load<Sound>("broken");
    ASSERT_TRUE(broken);
    // This check holds just until the samples() call below, which makes the decoder fail and log.
    EXPECT_FALSE(Log::Contains(LogLevel::Error, "broken.WAV")) << "nothing is decoded yet";
    EXPECT_TRUE(broken->samples().empty());
    EXPECT_EQ(broken->sampleRate(), 0);
    EXPECT_EQ(broken->seconds(), 0.0);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "broken.WAV"));

    // A file gone before its first read says so then.
    std::ofstream(dir.path() / "gone.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(good.data()), good.size());
    auto gone = WavReader::Load(dir.path() / "gone.wav");
    ASSERT_TRUE(gone);
    // The load has already succeeded, so the failure can only show at the samples() call that
    // follows.
    std::filesystem::remove(dir.path() / "gone.wav");
    EXPECT_TRUE(gone->samples().empty());
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "gone.wav"));
}
