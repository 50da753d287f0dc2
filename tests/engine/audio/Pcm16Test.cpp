/*
 * Tests the conversion of float samples to 16-bit values, first one sample at a time and then as a
 * whole buffer of bytes. ToPcm16 is checked against a fixed table and then serves as the reference
 * for ConvertToPcm16. Buffer output is read back through StoredAt, so both forms are compared as
 * plain integers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "engine/audio/Pcm16.h"

namespace {

// Takes the low byte at 2 * index and the high byte after it, whatever the host's byte order:
// 0xFF, 0x7F reads as 32767.
std::int16_t StoredAt(const std::vector<std::uint8_t>& bytes, std::size_t index) {
    const auto value = static_cast<std::uint16_t>(bytes[2 * index] | (bytes[2 * index + 1] << 8));
    return static_cast<std::int16_t>(value);
}

TEST(Pcm16Test, SamplesMapToTruncatedSaturatedValues) {
    constexpr float Inf = std::numeric_limits<float>::infinity();
    struct Case {
        float sample;
        std::int16_t expected;
    };
    // The fraction is dropped toward zero: 0.5 * 32767 is 16383.5 and gives 16383. -1.0 gives
    // -32767, while -1.0001 scales to about -32770.3 and saturates at -32768.
    const Case cases[] = {
        {0.0f, 0},
        {-0.0f, 0},
        {1.0f, 32767},
        {-1.0f, -32767},
        {1.0001f, 32767},
        {-1.0001f, -32768},
        {1.5f, 32767},
        {-1.5f, -32768},
        {Inf, 32767},
        {-Inf, -32768},
        {0.5f, 16383},
        {-0.5f, -16383},
        {1e-6f, 0},
        {-1e-6f, 0},
        {1.0f / 32767.0f, 1},
        {1e30f, 32767},
        {-1e30f, -32768},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {-std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case c : cases) {
        EXPECT_EQ(engine::ToPcm16(c.sample), c.expected) << c.sample;
    }
    // The same table through the buffer conversion, at every offset of its vector steps.
    std::vector<float> samples;
    for (int repeat = 0; repeat < 3; ++repeat) {
        for (const Case c : cases) {
            samples.push_back(c.sample);
        }
    }
    // The 19 rows repeated three times make 57 samples, so 50 remain even from start 7.
    for (std::size_t start = 0; start < 8; ++start) {
        const std::size_t count = samples.size() - start;
        std::vector<std::uint8_t> bytes(2 * count);
        engine::ConvertToPcm16(samples.data() + start, count, bytes.data());
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_EQ(StoredAt(bytes, i), engine::ToPcm16(samples[start + i]))
                << "start " << start << " index " << i;
        }
    }
}

TEST(Pcm16Test, BufferConversionMatchesTheSampleConversionForEveryLength) {
    std::mt19937 random(7);
    // The range passes 1.0 on both sides so that some samples saturate.
    std::uniform_real_distribution<float> spread(-1.6f, 1.6f);
    std::vector<float> samples(1000);
    for (float& sample : samples) {
        sample = spread(random);
    }
    // With a count of 0 only the guard bytes are checked.
    for (std::size_t count : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 1000u}) {
        // One guard byte pair past the end: nothing may be written beyond 2 * count bytes.
        std::vector<std::uint8_t> bytes(2 * count + 2, 0xAB);
        engine::ConvertToPcm16(samples.data(), count, bytes.data());
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(StoredAt(bytes, i), engine::ToPcm16(samples[i])) << count << " at " << i;
        }
        EXPECT_EQ(bytes[2 * count], 0xAB) << count;
        EXPECT_EQ(bytes[2 * count + 1], 0xAB) << count;
    }
}

}  // namespace
