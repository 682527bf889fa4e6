#pragma once

#include "sound/dsp/ReverbPreset.h"
#include "tymp_custom_dsp.h"

#include <atomic>
#include <cstdint>

namespace tymp {
class ReverbHQC;

// The effect plug-in of the two auxiliary buses: in reverb mode ("AUX2") it runs
// its own ReverbHQC first, in filter-only mode ("AUX1") it has none; in both it
// then runs a stereo two-pole low-pass whose cutoff the game drives with three
// controls (amount, sweep, hold) to muffle what the player hears.
class ReverbHQ : public CustomDSP {
public:
    enum Mode : std::uint8_t { kReverb = 0, kFilterOnly = 1 };

    explicit ReverbHQ(Mode mode);
    ~ReverbHQ() override;
    ReverbHQ(const ReverbHQ&) = delete;
    ReverbHQ& operator=(const ReverbHQ&) = delete;

    // Interleaved stereo 32-bit frames; out may not be in.
    void Process(int* in, int* out, int frames) override;
    bool Configure(float sampleRate, int channels, int format) override;
    bool KeepAlive(bool hasInput) override;

    // The low-pass controls, set from the game's main thread and read by the
    // mixing thread at its next block.
    void SetLowPassAmount(float amount) { m_amount.store(amount, std::memory_order_relaxed); }
    void SetLowPassSweep(float sweep) { m_sweep.store(sweep, std::memory_order_relaxed); }
    void SetLowPassHold(bool hold) { m_hold.store(hold, std::memory_order_relaxed); }
    float GetLowPassAmount() const { return m_amount.load(std::memory_order_relaxed); }
    float GetLowPassSweep() const { return m_sweep.load(std::memory_order_relaxed); }
    bool GetLowPassHold() const { return m_hold.load(std::memory_order_relaxed); }

    // Forwarded to the inner reverb; without one they do nothing (false).
    bool LoadPresets(const char* path);
    bool SetPreset(const char* name, float fadeSeconds);
    void SetPresetValues(const ReverbPreset& preset, float fadeSeconds);

    ReverbHQC* GetReverb() const { return m_inner; }
    // The filter's Q14 coefficients of the last block that filtered.
    std::int32_t GetK1() const { return m_k1; }
    std::int32_t GetK2() const { return m_k2; }
    bool IsPrimed() const { return m_primed; }

    // The Q14 coefficients (k1, k2) for the controls at rate; false when the
    // filter is off.
    static bool SelectCutoff(float amount, float sweep, bool hold, float rate, std::int32_t& k1, std::int32_t& k2);

private:
    struct Channel {
        std::int32_t y = 0;
        std::int32_t v = 0;
    };

    ReverbHQC* m_inner = nullptr;
    bool m_filterOnly;
    std::int32_t m_k1 = 16384;
    std::int32_t m_k2 = 0;
    Channel m_left;
    Channel m_right;
    bool m_primed = false;
    std::atomic<float> m_amount{0.0f};
    std::atomic<float> m_sweep{0.0f};
    std::atomic<bool> m_hold{false};
};
}
