#pragma once

#include <cstdint>
#include <vector>

namespace zanith {
namespace collada {
namespace ps {

// Smooth noise: a time and a frequency give a value in [0, 1] that wanders
// smoothly, read from one periodic series of 2000 samples shared by the
// process. Each channel starts at its own offset in the series so that the
// quantities it drives do not move together. Times are in seconds, a
// frequency counts series samples per second.
class CSmoothRandomGenerator
{
public:
    static constexpr std::uint32_t SeriesSize = 2000;

    // Built once, by the first generator constructed on any thread; read-only after.
    static std::vector<float> Series;

    CSmoothRandomGenerator();

    // Stores seed mod 2000 as channel's offset (the channel table grows as
    // needed) and answers seed / 2000.
    std::uint32_t setChannelOffset(std::uint16_t channel, std::uint32_t seed);

    float get(std::uint16_t channel, float frequency, float time) const;
    float getRange(std::uint16_t channel, float frequency, float time, float min, float max) const;
    float getCentered(std::uint16_t channel, float frequency, float time, float amplitude) const;
    // Channels c, c + 1, c + 2 with a frequency per component; out holds three floats.
    void getVector(std::uint16_t channel, const float* frequencies, float time, float* out) const;
    void getRangeVector(std::uint16_t channel, const float* frequencies, float time, const float* min, float max,
                        float* out) const;
    void getCenteredVector(std::uint16_t channel, const float* frequencies, float time, const float* amplitudes,
                           float* out) const;

    const std::vector<float>& getChannelOffsets() const { return m_ChannelOffsets; }

private:
    std::vector<float> m_ChannelOffsets;
};

} // namespace ps
} // namespace collada
} // namespace zanith
