/*
 * Builds one table of smoothed random samples for the process and reads it by time, frequency and
 * channel. The first constructor fills the table under a once-flag; the getters then read it
 * without a lock, so it must not change afterwards. The basic read interpolates between two
 * neighbouring samples, and the range, centred and vector forms map or repeat it. Channel offsets
 * belong to each generator, and a channel without one reads from offset 0.
 */
#include "zanith/collada/particlesystem/CSmoothRandomGenerator.h"

#include "zanith/collada/particlesystem/minstdNext.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace zanith {
namespace collada {
namespace ps {

std::vector<float> CSmoothRandomGenerator::Series;

namespace {

constexpr std::uint32_t ControlCount = 200;
constexpr std::uint32_t SamplesPerControl = 10;

// A Catmull-Rom curve through 200 random control values, ten samples per
// segment, rescaled to span exactly [0, 1]. Periodic: the last segment runs
// from the last control value back to the first.
void fillSeries(std::vector<float>& series)
{
    float control[ControlCount];
    // A fixed seed makes the series the same on each run.
    std::int32_t state = 123456789;
    for (float& c : control)
        c = minstdNext(state);

    series.clear();
    series.reserve(CSmoothRandomGenerator::SeriesSize);
    for (std::uint32_t i = 0; i < ControlCount; ++i) {
        // Adding ControlCount - 1 steps back one without taking the unsigned index below 0.
        const float p = control[(i + ControlCount - 1) % ControlCount];
        const float c = control[i];
        const float n = control[(i + 1) % ControlCount];
        const float m = control[(i + 2) % ControlCount];
        const float m0 = (n - p) * 0.5f;
        const float m1 = (m - c) * 0.5f;
        for (std::uint32_t k = 0; k < SamplesPerControl; ++k) {
            // t stops at 0.9: the point at 1 is the next segment's first sample.
            const float t = static_cast<float>(k) * 0.1f;
            const float t2 = t * t;
            const float t3 = t2 * t;
            const float h00 = 2.f * t3 - 3.f * t2 + 1.f;
            const float h01 = -2.f * t3 + 3.f * t2;
            const float h10 = t3 - 2.f * t2 + t;
            const float h11 = t3 - t2;
            series.push_back(c * h00 + n * h01 + m0 * h10 + m1 * h11);
        }
    }
    // The curve can overshoot its control values, so the range is taken from the samples. Both
    // extremes are copied out before the loop overwrites the elements.
    const auto range = std::minmax_element(series.begin(), series.end());
    const float low = *range.first;
    const float span = *range.second - low;
    for (float& s : series)
        s = (s - low) / span;
}

std::once_flag SeriesBuilt;

} // namespace

CSmoothRandomGenerator::CSmoothRandomGenerator()
{
    std::call_once(SeriesBuilt, [] { fillSeries(Series); });
}

// Seed 4123457 stores 1457 and answers 2061, which can seed another channel. Channels skipped by
// the growth get offset 0.
std::uint32_t CSmoothRandomGenerator::setChannelOffset(std::uint16_t channel, std::uint32_t seed)
{
    if (m_ChannelOffsets.size() <= channel)
        m_ChannelOffsets.resize(static_cast<std::size_t>(channel) + 1, 0.f);
    m_ChannelOffsets[channel] = static_cast<float>(seed % SeriesSize);
    return seed / SeriesSize;
}

float CSmoothRandomGenerator::get(std::uint16_t channel, float frequency, float time) const
{
    const float offset = channel < m_ChannelOffsets.size() ? m_ChannelOffsets[channel] : 0.f;
    // The offset joins the time before scaling: time 0.1, offset 100 and frequency 2.5 give
    // 250.25, a quarter of the way from sample 250 to 251. A frequency of 0 reads sample 0 on each
    // channel.
    const float x = (time + offset) * frequency;
    // Times or frequencies too large (or not numbers) to place in the series
    // read its first sample rather than overflowing the index.
    std::int64_t i = 0;
    float f = 0.f;
    if (std::fabs(x) < 9.0e18f) {
        const float whole = std::floor(x);
        i = static_cast<std::int64_t>(whole);
        f = x - whole;
    }
    const std::int64_t size = SeriesSize;
    std::int64_t at = i % size;
    // The remainder keeps the sign of i: -3 becomes 1997.
    if (at < 0)
        at += size;
    const float a = Series[static_cast<std::size_t>(at)];
    // The sample after 1999 is 0, which closes the period.
    const float b = Series[static_cast<std::size_t>((at + 1) % size)];
    return a + (b - a) * f;
}

float CSmoothRandomGenerator::getRange(std::uint16_t channel, float frequency, float time, float min,
                                       float max) const
{
    return min + get(channel, frequency, time) * (max - min);
}

float CSmoothRandomGenerator::getCentered(std::uint16_t channel, float frequency, float time, float amplitude) const
{
    // A reading of 0.25 with amplitude 3 gives 1.5 - 3 = -1.5.
    return get(channel, frequency, time) * 2.f * amplitude - amplitude;
}

void CSmoothRandomGenerator::getVector(std::uint16_t channel, const float* frequencies, float time, float* out) const
{
    for (std::uint16_t c = 0; c < 3; ++c)
        out[c] = get(static_cast<std::uint16_t>(channel + c), frequencies[c], time);
}

void CSmoothRandomGenerator::getRangeVector(std::uint16_t channel, const float* frequencies, float time,
                                            const float* min, float max, float* out) const
{
    for (std::uint16_t c = 0; c < 3; ++c)
        out[c] = getRange(static_cast<std::uint16_t>(channel + c), frequencies[c], time, min[c], max);
}

void CSmoothRandomGenerator::getCenteredVector(std::uint16_t channel, const float* frequencies, float time,
                                               const float* amplitudes, float* out) const
{
    for (std::uint16_t c = 0; c < 3; ++c)
        out[c] = getCentered(static_cast<std::uint16_t>(channel + c), frequencies[c], time, amplitudes[c]);
}

} // namespace ps
} // namespace collada
} // namespace zanith
