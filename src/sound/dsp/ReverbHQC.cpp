/*
 * Turns stereo input into a reverberated stereo mix in fixed point. SetPresetValues starts one
 * ramp per parameter, UpdateRamps advances them once per block, and UpdateParams turns their
 * values into the integer coefficients that Process applies frame by frame. The summed input
 * passes two low-passes into a main delay line, whose taps feed four cross-coupled early lines and
 * a late loop of four lines with damping, all-passes and a mixing matrix. Process gives silence
 * until Configure has obtained the delay memory. m_lock guards the ramps, which presets may change
 * between blocks.
 */
#include "sound/dsp/ReverbHQC.h"

#include "tymp_fixed_point.h"
#include "tymp_memory.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tymp {
namespace {
using fixed::Saturate;
using fixed::ToInt;
using fixed::ToUInt;

// Line lengths in seconds, each three times the one before.
constexpr float kEarlyLengths[4] = {0.0015f, 0.0045f, 0.0135f, 0.0405f};
constexpr float kAllPassLengths[4] = {0.0151f, 0.0167f, 0.0183f, 0.02f};
// Seconds at density 0; UpdateParams stretches them by up to 5 at density 1, which is why
// LineSizes multiplies by 5.
constexpr float kLateLengths[4] = {0.0211f, 0.0311f, 0.0461f, 0.068f};
// Room for 0.2 s of reflections plus late delay and, at density 1, the last late tap's extra 11 x
// 5 x 0.000659375 = 0.0363 s.
constexpr float kMainLength = 0.23626563f;
// A decay time of 0 would divide by zero in every decay coefficient.
constexpr float kShortestDecay = 0.1f;

// The smallest power of two strictly greater than n (1 for 0).
std::uint32_t LineSize(std::uint32_t n)
{
    std::uint32_t size = 1;
    // The upper bound ends the loop for a huge n; without it the next shift would give 0 and the
    // loop would never end.
    while (size <= n && size < 0x80000000u)
        size <<= 1;
    return size;
}

// (a x b) >> shift with an arithmetic shift, in 64 bits so that it cannot
// overflow; the callers saturate what they store.
std::int64_t MulShift(std::int64_t a, std::int64_t b, int shift)
{
    return (a * b) >> shift;
}

// One pole-pair coefficient of the low-passes: (1 - g cw - sqrt(2g(1 - cw) +
// (cw^2 - 1) g^2)) / (1 - g).
float LowPassCoefficient(float g, float cw)
{
    // Here g is the squared gain that one pole keeps at the frequency whose cosine is cw. It must
    // stay below 1, where the divisor becomes 0, so callers use a coefficient of 0 (no filtering)
    // from 0.9999 up.
    return (1.0f - g * cw - std::sqrt(g * 2.0f * (1.0f - cw) + (cw * cw - 1.0f) * g * g)) / (1.0f - g);
}
}

float ReverbHQC::Ramp::Current() const
{
    // Also covers a duration of 0, which jumps to the target. Otherwise the value is linear: from
    // 0 to 1 over 2 s, 0.5 s in, it is 0.25.
    if (duration <= elapsed)
        return target;
    if (duration > 0.0f)
        return start + (target - start) * elapsed / duration;
    return start;
}

ReverbHQC::ReverbHQC()
{
    // Gives the ramps defined values before any preset is chosen, and leaves them not done so that
    // the first UpdateRamps computes the coefficients.
    SetPresetValues(ReverbPreset(), 0.0f);
}

ReverbHQC::~ReverbHQC()
{
    TympFree(m_memory);
}

void ReverbHQC::LineSizes(float sampleRate, std::uint32_t sizes[13])
{
    sizes[0] = LineSize(ToUInt(kMainLength * sampleRate) + 9);
    for (int i = 0; i < 4; ++i) {
        sizes[1 + i] = LineSize(ToUInt(kEarlyLengths[i] * sampleRate));
        sizes[5 + i] = LineSize(ToUInt(kAllPassLengths[i] * sampleRate));
        sizes[9 + i] = LineSize(ToUInt(sampleRate * 5.0f * kLateLengths[i]));
    }
}

void ReverbHQC::Init()
{
    std::uint32_t sizes[13];
    LineSizes(m_sampleRate, sizes);
    std::uint64_t total = 0;
    for (std::uint32_t size : sizes)
        total += size;
    // All thirteen lines share one block, laid end to end in the order of sizes, so the lines
    // array must list them in that same order.
    if (total != m_memoryWords || !m_memory) {
        TympFree(m_memory);
        m_memory = static_cast<std::int32_t*>(TYMP_ALLOC(total * sizeof(std::int32_t), "ReverbHQC::Init"));
        // A failed allocation records 0 words and leaves m_memory null, which makes Process write
        // silence.
        m_memoryWords = m_memory ? std::uint32_t(total) : 0;
        if (!m_memory)
            return;
        Line* lines[13] = {&m_main,       &m_early[0],   &m_early[1],   &m_early[2],   &m_early[3],
                           &m_allPass[0], &m_allPass[1], &m_allPass[2], &m_allPass[3], &m_late[0],
                           &m_late[1],    &m_late[2],    &m_late[3]};
        std::int32_t* base = m_memory;
        for (int i = 0; i < 13; ++i) {
            lines[i]->base = base;
            // Sizes are powers of two, so size - 1 works as a wrap-around mask.
            lines[i]->mask = sizes[i] - 1;
            base += sizes[i];
        }
    }
    for (int i = 0; i < 4; ++i) {
        m_earlyDelay[i] = ToUInt(m_sampleRate * kEarlyLengths[i]);
        m_allPassDelay[i] = ToUInt(m_sampleRate * kAllPassLengths[i]);
    }
    std::memset(m_memory, 0, std::size_t(m_memoryWords) * sizeof(std::int32_t));
}

bool ReverbHQC::Configure(float sampleRate, int channels, int format)
{
    const bool stereo = CustomDSP::Configure(sampleRate, channels, format);
    // A rate that is not positive would make every block's length in seconds
    // infinite and size no delay line.
    if (!stereo || !(sampleRate > 0.0f) || !std::isfinite(sampleRate))
        return false;
    if (!m_memory)
        Init();
    // True even if Init got no memory; the next Configure then tries again.
    return true;
}

bool ReverbHQC::KeepAlive(bool hasInput)
{
    if (hasInput) {
        // 2 marks fresh input. Process lowers it to 1 for that block and only then counts down to
        // 0 over the tail time, so the reverb rings out after the input stops.
        m_tail = 2.0f;
        return true;
    }
    return m_tail > 0.0f;
}

bool ReverbHQC::LoadPresets(const char* path)
{
    return m_bank.loadBank(path);
}

bool ReverbHQC::SetPreset(const char* name, float fadeSeconds)
{
    ReverbPreset preset;
    const bool found = m_bank.FindByName(name, preset);
    // The ramps are retargeted even when the name is not found; only the return value tells the
    // caller.
    SetPresetValues(preset, fadeSeconds);
    return found;
}

void ReverbHQC::SetPresetValues(const ReverbPreset& p, float fadeSeconds)
{
    // The order must match RampId, since the values are stored by position and read back by id.
    const float values[kRampCount] = {p.density,          p.diffusion,        p.gainHF,      p.hfReference,
                                      p.decayTime,        p.decayHFRatio,     p.airAbsorptionGainHF,
                                      p.gain,             p.reflectionsGain,  p.reflectionsDelay,
                                      p.lateReverbGain,   p.lateReverbDelay,  p.dryLevel,    p.wetLevel};
    m_lock.Lock();
    for (int i = 0; i < kRampCount; ++i) {
        Ramp& ramp = m_ramps[i];
        const float v = values[i];
        // Written as a negation so that a NaN fade time also takes the immediate branch.
        if (!(fadeSeconds > 0.0f)) {
            ramp.start = ramp.target = v;
            ramp.duration = 0.0f;
        } else {
            // Starting from the value reached so far keeps a preset change in the middle of a fade
            // from jumping.
            const float current = ramp.Current();
            // A density change of 0.5 takes at least 50 x 0.5 = 25 s, and a delay change of 0.01 s
            // at least 200 x 0.01 = 2 s, however short the fade.
            float duration = fadeSeconds;
            // The structural parameters glide no faster than the delay lines can
            // follow without a click.
            if (i == kDensity)
                duration = std::max(fadeSeconds, 50.0f * std::fabs(current - v));
            else if (i == kReflectionsDelay || i == kLateReverbDelay)
                duration = std::max(fadeSeconds, 200.0f * std::fabs(current - v));
            ramp.start = current;
            ramp.target = v;
            ramp.duration = duration;
        }
        ramp.elapsed = 0.0f;
        // Makes UpdateRamps recompute the coefficients even after an immediate change.
        ramp.done = false;
    }
    m_lock.Unlock();
}

ReverbHQC::Ramp ReverbHQC::GetRamp(RampId id)
{
    m_lock.Lock();
    const Ramp ramp = m_ramps[id];
    m_lock.Unlock();
    return ramp;
}

// The caller must hold m_lock. A decay of 1.5 s gives 1.5 x 1.6 + 0.5 = 2.9 s.
float ReverbHQC::TailTimeLocked() const
{
    const float d = m_ramps[kDecayTime].Current();
    return d > 0.0f ? d * 1.6f + 0.5f : 0.5f;
}

float ReverbHQC::GetTailTime()
{
    m_lock.Lock();
    const float seconds = TailTimeLocked();
    m_lock.Unlock();
    return seconds;
}

void ReverbHQC::UpdateRamps(float dt)
{
    m_lock.Lock();
    // Testing four ramps is enough: all restart together, and none of the others lasts longer than
    // these. Once they are done the coefficients stay as they are.
    if (!m_ramps[kDensity].done || !m_ramps[kDiffusion].done || !m_ramps[kReflectionsDelay].done ||
        !m_ramps[kLateReverbDelay].done) {
        // A ramp of duration 0 is marked done in its first pass, yet its target still reaches the
        // coefficients below in that pass.
        for (Ramp& ramp : m_ramps) {
            if (ramp.elapsed < ramp.duration)
                ramp.elapsed += dt;
            else
                ramp.done = true;
        }
        ReverbPreset p;
        p.density = m_ramps[kDensity].Current();
        p.diffusion = m_ramps[kDiffusion].Current();
        p.gainHF = m_ramps[kGainHF].Current();
        p.hfReference = m_ramps[kHfReference].Current();
        p.decayTime = m_ramps[kDecayTime].Current();
        p.decayHFRatio = m_ramps[kDecayHFRatio].Current();
        p.decayHFLimit = true;
        p.airAbsorptionGainHF = m_ramps[kAirAbsorptionGainHF].Current();
        p.gain = m_ramps[kGain].Current();
        p.reflectionsGain = m_ramps[kReflectionsGain].Current();
        p.reflectionsDelay = m_ramps[kReflectionsDelay].Current();
        p.lateReverbGain = m_ramps[kLateReverbGain].Current();
        p.lateReverbDelay = m_ramps[kLateReverbDelay].Current();
        p.dryLevel = m_ramps[kDryLevel].Current();
        p.wetLevel = m_ramps[kWetLevel].Current();
        UpdateParams(p, m_sampleRate, m_coefficients);
    }
    m_lock.Unlock();
}

void ReverbHQC::UpdateParams(const ReverbPreset& p, float sampleRate, Coefficients& c)
{
    const float r = sampleRate;
    const float decayTime = std::max(p.decayTime, kShortestDecay);
    const float cw = std::cos(6.2831855f * p.hfReference / r);

    const float inputGain = std::max(p.gainHF, 0.0001f);
    // The input passes two equal poles, so giving each a squared gain of gainHF makes their
    // combined gain gainHF at the reference frequency.
    c.inputCoeff = inputGain < 0.9999f ? ToInt(LowPassCoefficient(inputGain, cw) * 16384.0f) : 0;

    c.reflectionsTap = ToUInt(p.reflectionsDelay * r);
    // The late taps sit 0, d, 4d and 11d after the two delays. At density 1 and 48000 Hz, d is
    // about 158 frames, so the last tap comes about 1741 frames after the first.
    const float d = (p.density * 4.0f + 1.0f) * 0.000659375f;
    float t = p.reflectionsDelay + p.lateReverbDelay;
    c.lateTap[0] = ToUInt(t * r);
    t += d;
    c.lateTap[1] = ToUInt(t * r);
    t += 3.0f * d;
    c.lateTap[2] = ToUInt(t * r);
    t += 7.0f * d;
    c.lateTap[3] = ToUInt(t * r);

    c.earlyGain = ToInt(p.gain * p.reflectionsGain * 4096.0f);
    // 2^-9.9657 is about 0.001, so the early lines fall by 60 dB per lateReverbDelay seconds.
    for (int i = 0; i < 4; ++i)
        c.earlyCoeff[i] = ToInt(std::pow(2.0f, -9.9657f * kEarlyLengths[i] / p.lateReverbDelay) * 16384.0f);

    const float diffusionCubed = p.diffusion * p.diffusion * p.diffusion;
    // x is the matrix's diagonal weight, from 1 at diffusion 0 (no mixing) to 0.5 at diffusion 1.
    // Process mixes with a diagonal of 1 instead, so lateGain and lateCoeff carry the factor x.
    const float x = 1.0f - 0.5f * diffusionCubed;
    const std::int32_t bigX = ToInt(x * 16384.0f);
    const std::int64_t lateLevel = MulShift(ToInt(p.gain * 4096.0f), ToInt(p.lateReverbGain * 16384.0f), 14);
    c.lateGain = Saturate(MulShift(lateLevel, bigX, 14));

    const float a0 = std::pow(10.0f, -0.62362498f);
    const float a = std::pow(10.0f, -3.0f * (p.density * 0.1663f + 0.1663f) / decayTime);
    // Lowers the loop's input as the decay grows, because a longer decay piles up more energy. At
    // density 1 a decay of 10 s gives about 0.62, while 1 s would exceed 1 and is capped at 16384.
    c.densityGain = std::min(ToInt(std::sqrt((1.0f / (1.0f - a0 * a0)) / (1.0f / (1.0f - a * a))) * 16384.0f), 16384);

    c.allPassFeed = ToInt(diffusionCubed * 2457.6f);
    // Off-diagonal weight relative to x, in Q11. With x = 0.5 it is sqrt(0.75 / 3) / 0.5 = 1,
    // stored as 2048; x squared plus three squared weights is 1, so the matrix itself keeps the
    // energy.
    c.mixCoeff = ToInt(std::sqrt((1.0f - x * x) * 0.33333334f) / x * 2048.0f);
    for (int i = 0; i < 4; ++i)
        c.allPassCoeff[i] = ToInt(std::pow(10.0f, -3.0f * kAllPassLengths[i] / decayTime) * 4096.0f);

    float ratio = p.decayHFRatio;
    if (p.decayHFLimit && p.airAbsorptionGainHF < 1.0f) {
        // The logarithm is negative here, so the limit is positive. A gain of 0.994 with a decay
        // of 10 s gives about 0.33, which replaces a larger ratio.
        const float limit = -0.008738712f / (std::log10(p.airAbsorptionGainHF) * decayTime);
        ratio = std::min(ratio, std::max(limit, 0.1f));
    }

    for (int i = 0; i < 4; ++i) {
        const float len = (p.density * 4.0f + 1.0f) * kLateLengths[i];
        c.lateDelay[i] = ToUInt(len * r);
        const std::int32_t decay = ToInt(std::pow(10.0f, -3.0f * len / decayTime) * 4096.0f);
        c.dampCoeff[i] = 0;
        if (ratio < 1.0f) {
            // The factor is 1/16384 though the decay is Q12, as the reverb's
            // tuning was made with it.
            float h = std::pow(10.0f, -3.0f * len / (ratio * decayTime)) / (float(decay) * 6.1035156e-05f);
            h = std::max(h, 0.1f);
            // One pole does all the damping of a line, so its gain h is squared, unlike the
            // input's two-pole case.
            const float g = h * h;
            if (g < 0.9999f) {
                const float damp = LowPassCoefficient(g, cw);
                // Caps the feedback at 0.98 in Q12 (0.98 x 4096 = 4014), short of the 1 at which
                // the pole would stop following its input.
                c.dampCoeff[i] = damp > 0.98f ? 4014 : ToInt(damp * 4096.0f);
            }
        }
        c.lateCoeff[i] = Saturate(MulShift(decay, bigX, 14));
    }

    c.dryLevel = ToInt(p.dryLevel * 4096.0f);
    c.wetLevel = ToInt(p.wetLevel * 4096.0f);
}

void ReverbHQC::Process(int* in, int* out, int frames)
{
    if (frames <= 0)
        return;
    // Before the first accepted Configure there is no rate to turn frames into
    // seconds, and no memory either.
    if (m_sampleRate > 0.0f)
        UpdateRamps(float(frames) / m_sampleRate);
    if (!m_memory) {
        std::memset(out, 0, std::size_t(frames) * 2 * sizeof(int));
        return;
    }
    m_lock.Lock();
    // A block with fresh input costs no tail. Later blocks subtract their share: 0.021 s of a 2.1
    // s tail takes off 0.01.
    if (m_tail > 1.0f)
        m_tail = 1.0f;
    else
        m_tail = std::max(0.0f, m_tail - float(frames) / (TailTimeLocked() * m_sampleRate));
    // The copy lets the frame loop run without the lock, so setting a preset need not wait for the
    // whole block.
    const Coefficients c = m_coefficients;
    m_lock.Unlock();

    // Products are formed in 64 bits and what is stored (line words, states,
    // output samples) is saturated to 32 bits: identical to 32-bit arithmetic
    // for the levels the game mixes, and defined for any other.
    std::uint32_t p = m_position;
    for (int frame = 0; frame < frames; ++frame) {
        const std::int64_t inL = in[2 * frame], inR = in[2 * frame + 1];
        const std::int64_t s = inL + inR;
        m_inputState1 = Saturate(s + MulShift(c.inputCoeff, m_inputState1 - s, 14));
        m_inputState2 = Saturate(m_inputState1 + MulShift(c.inputCoeff, std::int64_t(m_inputState2) - m_inputState1, 14));
        m_main.Write(p, m_inputState2);

        std::int64_t e[4];
        for (int i = 0; i < 4; ++i)
            e[i] = MulShift(c.earlyCoeff[i], m_early[i].Read(p, m_earlyDelay[i]), 14);
        // Half the sum of the four outputs goes back to each line, minus that line's own output;
        // this spreads the echoes across the lines without adding energy.
        const std::int64_t v = m_main.Read(p, c.reflectionsTap) + ((e[0] + e[1] + e[2] + e[3]) >> 1);
        for (int i = 0; i < 4; ++i)
            m_early[i].Write(p, Saturate(v - e[i]));
        const std::int64_t eL = Saturate(v - e[0]), eR = Saturate(v - e[1]);

        std::int64_t y[4];
        // Each late line takes its own main tap (Q14 gain) plus its own delayed output (Q12
        // decay), then the damping pole.
        for (int i = 0; i < 4; ++i) {
            std::int64_t in4 = MulShift(m_main.Read(p, c.lateTap[i]), c.densityGain, 14) +
                               MulShift(c.lateCoeff[i], m_late[i].Read(p, c.lateDelay[i]), 12);
            in4 = Saturate(in4 + MulShift(c.dampCoeff[i], m_dampState[i] - in4, 12));
            m_dampState[i] = std::int32_t(in4);
            y[i] = in4;
        }

        // y0 through all-pass line 1, y1 through 3, y2 through 0, y3 through 2.
        static constexpr int kAllPassOf[4] = {1, 3, 0, 2};
        std::int64_t w[4];
        for (int i = 0; i < 4; ++i) {
            const int j = kAllPassOf[i];
            // All-pass step: the output takes -feed times the input, and the line stores the input
            // plus feed times the output. At diffusion 0 the feed is 0 and this is a plain scaled
            // delay.
            const std::int64_t wi = Saturate(MulShift(c.allPassCoeff[j], m_allPass[j].Read(p, m_allPassDelay[j]), 12) -
                                             MulShift(c.allPassFeed, y[i], 12));
            m_allPass[j].Write(p, Saturate(y[i] + MulShift(c.allPassFeed, wi, 12)));
            w[i] = wi;
        }

        const std::int64_t m = c.mixCoeff;
        const std::int64_t fL = Saturate(w[0] + MulShift(m, w[3] + w[1] - w[2], 11));
        const std::int64_t fR = Saturate(w[1] + MulShift(m, w[3] + w[2] - w[0], 11));
        m_late[0].Write(p, Saturate(w[2] + MulShift(m, w[3] + w[0] - w[1], 11)));
        m_late[1].Write(p, std::int32_t(fL));
        m_late[2].Write(p, Saturate(w[3] + MulShift(m, -w[1] - w[0] - w[2], 11)));
        m_late[3].Write(p, std::int32_t(fR));
        // Unsigned wrap-around at 2^32 does no harm, as each line's size divides 2^32.
        ++p;

        // Q12 gains throughout: the late and early sum is shifted back first, then wet and dry
        // share the second shift and saturate once.
        out[2 * frame] = Saturate((c.wetLevel * ((c.lateGain * fL + c.earlyGain * eL) >> 12) + c.dryLevel * inL) >> 12);
        out[2 * frame + 1] =
            Saturate((c.wetLevel * ((c.lateGain * fR + c.earlyGain * eR) >> 12) + c.dryLevel * inR) >> 12);
    }
    // Carried over so that the next block continues in the lines where this one stopped.
    m_position = p;
}
}
