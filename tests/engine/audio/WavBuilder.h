/*
 * Assembles WAVE files in memory from plain fields and raw sample bytes. Samples16 and
 * SamplesFloat append to data, Build wraps the format and data chunks, and Riff puts the file
 * header in front. Chunk and Riff can also be called directly, so a test can reorder, drop or
 * alter chunks. No field is checked, so impossible values go straight into the bytes.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Builds small RIFF/WAVE files byte by byte, so a test can damage exactly one field.
struct WavBuilder {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t sampleRate = 8000;
    uint16_t bits = 16;
    int blockAlignDelta = 0;
    int byteRateDelta = 0;
    std::vector<uint8_t> data;

    static void Put16(std::vector<uint8_t>& b, uint16_t v) {
        b.push_back(v & 0xff);
        b.push_back(v >> 8);
    }
    static void Put32(std::vector<uint8_t>& b, uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back((v >> (8 * i)) & 0xff);
    }
    static void Chunk(std::vector<uint8_t>& b, const char* id, const std::vector<uint8_t>& body) {
        b.insert(b.end(), id, id + 4);
        Put32(b, static_cast<uint32_t>(body.size()));
        b.insert(b.end(), body.begin(), body.end());
        // The pad byte is not counted in the size: a 5-byte body is recorded as 5 but takes up 6.
        if (body.size() % 2) b.push_back(0);
    }

    std::vector<uint8_t> FormatChunk() const {
        std::vector<uint8_t> f;
        // 16-bit stereo gives 2 * 16 / 8 = 4 before the delta is added.
        uint16_t align = static_cast<uint16_t>(channels * bits / 8 + blockAlignDelta);
        Put16(f, format);
        Put16(f, channels);
        Put32(f, sampleRate);
        Put32(f, sampleRate * (channels * bits / 8) + byteRateDelta);
        Put16(f, align);
        Put16(f, bits);
        return f;
    }
    // The extensible layout around the same sub-format.
    std::vector<uint8_t> ExtensibleFormatChunk(uint16_t subFormat) const {
        WavBuilder copy = *this;
        copy.format = 0xFFFE;
        std::vector<uint8_t> f = copy.FormatChunk();
        // Counts the bytes that follow: 2 for the bits, 4 for the speaker mask, 2 for the
        // sub-format and 14 for the tail.
        Put16(f, 22);
        Put16(f, bits);
        Put32(f, channels == 2 ? 3 : 4);
        Put16(f, subFormat);
        const uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                  0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        f.insert(f.end(), tail, tail + 14);
        return f;
    }
    static std::vector<uint8_t> Riff(const std::vector<uint8_t>& chunks) {
        std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
        // The extra 4 is the WAVE tag; the RIFF tag and this size field are not counted.
        Put32(b, static_cast<uint32_t>(chunks.size() + 4));
        b.insert(b.end(), {'W', 'A', 'V', 'E'});
        b.insert(b.end(), chunks.begin(), chunks.end());
        return b;
    }
    std::vector<uint8_t> Build() const {
        std::vector<uint8_t> chunks;
        Chunk(chunks, "fmt ", FormatChunk());
        Chunk(chunks, "data", data);
        return Riff(chunks);
    }
    WavBuilder& Samples16(std::initializer_list<int16_t> s) {
        for (int16_t v : s) Put16(data, static_cast<uint16_t>(v));
        return *this;
    }
    WavBuilder& SamplesFloat(std::initializer_list<float> s) {
        for (float v : s) {
            uint32_t u;
            // Copies the bit pattern; a cast would turn 0.25 into 0.
            std::memcpy(&u, &v, 4);
            Put32(data, u);
        }
        return *this;
    }
};
