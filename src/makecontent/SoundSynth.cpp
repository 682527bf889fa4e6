/*
 * Turns a sound description into 16-bit mono samples. Render gives each layer its own noise
 * source, filters and phase, runs it through oscillator, filters and envelope in that order, and
 * adds it to one mix of doubles. Only the finished mix is cross-faded, for a loop, then clamped
 * and rounded. Noise, filters and phase carry state from sample to sample, so a layer has to be
 * computed in order from its first sample.
 */
#include "makecontent/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// A small deterministic noise source (xorshift32), uniform in -1..1.
class Noise
{
public:
    // Xorshift never leaves a zero state, so a zero seed is swapped for a nonzero one; otherwise
    // the noise would be a constant -1.
    explicit Noise(std::uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
    double Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<double>(m_state) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t m_state;
};

// FNV-1a of the name: each sound's noise is its own.
std::uint32_t Seed(const std::string& name, std::size_t layer)
{
    std::uint32_t hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ static_cast<std::uint8_t>(c)) * 16777619u;
    // The layer index is hashed in last, so two noise layers of one sound get different sequences.
    return (hash ^ static_cast<std::uint32_t>(layer)) * 16777619u;
}

// A two-pole (12 dB an octave) Butterworth section, in direct form I.
class Biquad
{
public:
    Biquad(bool lowpass, double hz, double rate)
    {
        // The cutoff is held under half the sample rate, the highest frequency samples can carry:
        // at 22050 Hz, 15000 is taken as 9922.5.
        const double w = 2.0 * kPi * std::min(hz, rate * 0.45) / rate;
        const double alpha = std::sin(w) / std::sqrt(2.0);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        if (lowpass) {
            m_b0 = (1.0 - c) / 2.0 / a0;
            m_b1 = (1.0 - c) / a0;
        } else {
            m_b0 = (1.0 + c) / 2.0 / a0;
            m_b1 = -(1.0 + c) / a0;
        }
        m_b2 = m_b0;
        m_a1 = -2.0 * c / a0;
        m_a2 = (1.0 - alpha) / a0;
    }
    double Run(double x)
    {
        const double y = m_b0 * x + m_b1 * m_x1 + m_b2 * m_x2 - m_a1 * m_y1 - m_a2 * m_y2;
        m_x2 = m_x1;
        m_x1 = x;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    double m_b0 = 0, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_x1 = 0, m_x2 = 0, m_y1 = 0, m_y2 = 0;
};

// The gain at ms from the layer's start. Release scales whatever level the other stages give,
// reaching 0 at lengthMs. With attack 10, decay 20 and sustain 0.5, 20 ms gives 1 - 0.5 * 10 / 20
// = 0.75. Stages of zero length are skipped, which also avoids dividing by zero.
double Envelope(const SoundSynth::Layer& layer, double ms, double lengthMs)
{
    double level = layer.sustain;
    if (layer.attackMs > 0.0f && ms < layer.attackMs)
        level = ms / layer.attackMs;
    else if (layer.decayMs > 0.0f && ms < layer.attackMs + layer.decayMs)
        level = 1.0 - (1.0 - layer.sustain) * (ms - layer.attackMs) / layer.decayMs;
    const double releaseStart = lengthMs - layer.releaseMs;
    if (layer.releaseMs > 0.0f && ms > releaseStart)
        level *= std::max(0.0, (lengthMs - ms) / layer.releaseMs);
    return level;
}

double Oscillate(SoundSynth::Wave wave, double phase, Noise& noise)
{
    switch (wave) {
    case SoundSynth::Wave::Sine: return std::sin(2.0 * kPi * phase);
    case SoundSynth::Wave::Square: return phase < 0.5 ? 1.0 : -1.0;
    case SoundSynth::Wave::Saw: return 2.0 * phase - 1.0;
    case SoundSynth::Wave::Triangle: return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
    case SoundSynth::Wave::Noise: return noise.Next();
    }
    return 0.0;
}

} // namespace

std::size_t SoundSynth::LoopFade(std::size_t samples, std::uint32_t rate)
{
    // 50 ms, or a quarter of a short loop.
    return std::min<std::size_t>(samples / 4, rate / 20);
}

std::vector<std::int16_t> SoundSynth::Render(const Sound& sound)
{
    const double rate = sound.rate;
    const std::size_t samples = static_cast<std::size_t>(std::max(0, sound.lengthMs)) * sound.rate / 1000;
    const std::size_t fade = sound.loop ? LoopFade(samples, sound.rate) : 0;
    // A loop is rendered past its end by the fade, its layers running on.
    std::vector<double> mix(samples + fade, 0.0);
    for (std::size_t index = 0; index < sound.layers.size(); ++index) {
        const Layer& layer = sound.layers[index];
        const double lengthMs = layer.lengthMs > 0 ? layer.lengthMs : sound.lengthMs - layer.startMs;
        const std::size_t first = static_cast<std::size_t>(std::max(0, layer.startMs)) * sound.rate / 1000;
        // A loop's open-ended layer also fills the fade tail; the min keeps the unsigned
        // subtraction from wrapping when the layer starts past the mix.
        const std::size_t count =
            sound.loop && layer.lengthMs <= 0 ? mix.size() - std::min(first, mix.size())
                                              : static_cast<std::size_t>(std::max(0.0, lengthMs) * rate / 1000.0);
        Noise noise(Seed(sound.name, index));
        std::vector<Biquad> filters;
        if (layer.lowpassHz > 0.0f)
            filters.emplace_back(true, layer.lowpassHz, rate);
        if (layer.highpassHz > 0.0f)
            filters.emplace_back(false, layer.highpassHz, rate);
        // The log of the pitch ratio makes the glide even in octaves: from 440 to 880 Hz it stands
        // at about 622 Hz halfway.
        const double glide = layer.fromHz > 0.0f && layer.toHz > 0.0f ? std::log(layer.toHz / layer.fromHz) : 0.0;
        double phase = 0.0;
        for (std::size_t i = 0; i < count && first + i < mix.size(); ++i) {
            const double ms = static_cast<double>(i) * 1000.0 / rate;
            const double along = lengthMs > 0.0 ? std::min(1.0, ms / lengthMs) : 0.0;
            double value = Oscillate(layer.wave, phase, noise);
            for (Biquad& filter : filters)
                value = filter.Run(value);
            // A loop's layers keep their level past the end: the envelope
            // shapes one pass only.
            mix[first + i] += value * layer.level * Envelope(layer, std::min(ms, lengthMs), lengthMs);
            // Phase is accumulated, not computed from time, so a changing pitch causes no jumps;
            // only the fraction is kept, as Oscillate expects 0 to 1.
            phase += layer.fromHz * std::exp(glide * along) / rate;
            phase -= std::floor(phase);
        }
    }
    std::vector<std::int16_t> out(samples);
    for (std::size_t i = 0; i < samples; ++i) {
        double value = mix[i];
        // At i = 0 the output is wholly mix[samples], the sample that follows the last one played,
        // so the wrap is continuous; the head then takes over linearly.
        if (i < fade) {
            const double in = static_cast<double>(i) / static_cast<double>(fade);
            value = mix[i] * in + mix[samples + i] * (1.0 - in);
        }
        // Summed layers can pass full scale; clamping before the cast flattens them at 32767 or
        // -32767 instead of overflowing.
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
    }
    return out;
}
