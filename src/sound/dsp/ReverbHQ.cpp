#include "sound/dsp/ReverbHQ.h"

#include "sound/dsp/ReverbHQC.h"
#include "tymp_fixed_point.h"
#include "tymp_memory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace tymp {
namespace {
using fixed::Saturate;
using fixed::ToInt;

constexpr float kHoldCutoff = 4.6875f;

// Coefficients from the normalised frequency f (at most 0.5). Below an eighth of
// the rate the pole pair follows f^2; above it both coefficients blend towards
// the identity (k1 = 1, k2 = 0) that f = 0.5 gives.
void Coefficients(float f, float dampingAbove, bool sweepForm, std::int32_t& k1, std::int32_t& k2)
{
    f = std::min(f, 0.5f);
    if (f <= 0.125f) {
        k1 = ToInt(f * f * 32768.0f);
        k2 = ToInt((sweepForm ? 1.0f - 2.0f * f : 1.0f - f) * 16384.0f);
        return;
    }
    const float t = (f - 0.125f) * 2.6666667f;
    const float u = 1.0f - t;
    k2 = ToInt(u * dampingAbove);
    k1 = ToInt((t + u * 0.03125f) * 16384.0f);
}

void FilterChannel(std::int32_t x, std::int32_t k1, std::int32_t k2, std::int32_t& y, std::int32_t& v)
{
    // 64-bit products and saturated states: the same as 32-bit arithmetic for
    // the levels the game mixes, and defined for any other.
    v = Saturate(((std::int64_t(v) * k2) >> 14) + ((std::int64_t(k1) * (std::int64_t(x) - y)) >> 14));
    y = Saturate(std::int64_t(y) + v);
}
}

ReverbHQ::ReverbHQ(Mode mode) : m_filterOnly(mode == kFilterOnly)
{
    if (!m_filterOnly) {
        if (void* block = TYMP_ALLOC(sizeof(ReverbHQC), "ReverbHQ::ReverbHQ"))
            m_inner = new (block) ReverbHQC();
    }
}

ReverbHQ::~ReverbHQ()
{
    if (m_inner) {
        m_inner->~ReverbHQC();
        TympFree(m_inner);
    }
}

bool ReverbHQ::Configure(float sampleRate, int channels, int format)
{
    if (m_filterOnly) {
        // The filter reads and writes stereo frames only, at a rate it can
        // divide by.
        return CustomDSP::Configure(sampleRate, channels, format) && sampleRate > 0.0f && std::isfinite(sampleRate);
    }
    m_sampleRate = sampleRate;
    return m_inner && m_inner->Configure(sampleRate, channels, format);
}

bool ReverbHQ::KeepAlive(bool hasInput)
{
    if (m_filterOnly)
        return true;
    return m_inner && m_inner->KeepAlive(hasInput);
}

bool ReverbHQ::LoadPresets(const char* path)
{
    return m_inner && m_inner->LoadPresets(path);
}

bool ReverbHQ::SetPreset(const char* name, float fadeSeconds)
{
    return m_inner && m_inner->SetPreset(name, fadeSeconds);
}

void ReverbHQ::SetPresetValues(const ReverbPreset& preset, float fadeSeconds)
{
    if (m_inner)
        m_inner->SetPresetValues(preset, fadeSeconds);
}

bool ReverbHQ::SelectCutoff(float amount, float sweep, bool hold, float rate, std::int32_t& k1, std::int32_t& k2)
{
    if (amount == 0.0f && sweep < 0.5f && !hold)
        return false;
    if (hold || amount > 0.01f) {
        const float c = hold ? kHoldCutoff : (2.0f * amount - amount * amount) * 5.0f;
        Coefficients(std::pow(0.5f, c) * 26000.0f / rate, 14336.0f, false, k1, k2);
        return true;
    }
    const float s = std::cos((1.0f - (2.0f * sweep - 1.0f)) * 6.2831855f);
    Coefficients(std::pow(0.5f, (0.5f - 0.5f * s) * 3.0f) * 24000.0f / rate, 12288.0f, true, k1, k2);
    return true;
}

void ReverbHQ::Process(int* in, int* out, int frames)
{
    const int* source = in;
    if (!m_filterOnly) {
        if (m_inner) {
            m_inner->Process(in, out, frames);
        } else if (frames > 0) {
            // Without its reverb (the allocation failed) the bus gives silence
            // rather than whatever the output buffer held.
            std::memset(out, 0, std::size_t(frames) * 2 * sizeof(int));
        }
        source = out;
    }
    if (frames <= 0)
        return;

    std::int32_t k1 = m_k1, k2 = m_k2;
    if (!SelectCutoff(m_amount.load(std::memory_order_relaxed), m_sweep.load(std::memory_order_relaxed),
                      m_hold.load(std::memory_order_relaxed), m_sampleRate, k1, k2)) {
        if (m_filterOnly)
            std::memcpy(out, in, std::size_t(frames) * 2 * sizeof(int));
        m_primed = false;
        return;
    }
    m_k1 = k1;
    m_k2 = k2;
    if (!m_primed) {
        m_left = {source[0], 0};
        m_right = {source[1], 0};
    }
    for (int frame = 0; frame < frames; ++frame) {
        FilterChannel(source[2 * frame], k1, k2, m_left.y, m_left.v);
        FilterChannel(source[2 * frame + 1], k1, k2, m_right.y, m_right.v);
        out[2 * frame] = m_left.y;
        out[2 * frame + 1] = m_right.y;
    }
    m_primed = true;
}
}
