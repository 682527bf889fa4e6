#pragma once

#include "sound/dsp/ReverbPreset.h"
#include "sound/dsp/ReverbPresetBank.h"
#include "tymp_custom_dsp.h"
#include "tymp_mutex.h"

#include <cstdint>

namespace tymp {
// The game's reverb on the "AUX2" bus: a feedback delay network in 32-bit
// integer arithmetic (a two-stage input low-pass, four early-reflection lines,
// four late lines with damping and all-pass stages, and a 4 x 4 scattering mix)
// over interleaved stereo frames. Preset changes glide through per-parameter
// ramps; a tail timer tells the engine how long it still sounds without input.
class ReverbHQC : public CustomDSP {
public:
    // The ramped parameters, in the preset's order (decayHFLimit is not ramped).
    enum RampId {
        kDensity,
        kDiffusion,
        kGainHF,
        kHfReference,
        kDecayTime,
        kDecayHFRatio,
        kAirAbsorptionGainHF,
        kGain,
        kReflectionsGain,
        kReflectionsDelay,
        kLateReverbGain,
        kLateReverbDelay,
        kDryLevel,
        kWetLevel,
        kRampCount
    };

    struct Ramp {
        float start = 0.0f;
        float target = 1.0f;
        float elapsed = 0.0f;
        float duration = 0.0f;
        bool done = true;

        float Current() const;
    };

    // The coefficients and delays that UpdateParams computes from a preset.
    struct Coefficients {
        std::int32_t inputCoeff = 0;
        std::uint32_t reflectionsTap = 0;
        std::uint32_t lateTap[4] = {};
        std::int32_t earlyGain = 0;
        std::int32_t earlyCoeff[4] = {};
        std::int32_t lateGain = 0;
        std::int32_t densityGain = 0;
        std::int32_t allPassFeed = 0;
        std::int32_t mixCoeff = 0;
        std::int32_t allPassCoeff[4] = {};
        std::int32_t lateCoeff[4] = {};
        std::uint32_t lateDelay[4] = {};
        std::int32_t dampCoeff[4] = {};
        std::int32_t dryLevel = 0;
        std::int32_t wetLevel = 0;
    };

    ReverbHQC();
    ~ReverbHQC() override;
    ReverbHQC(const ReverbHQC&) = delete;
    ReverbHQC& operator=(const ReverbHQC&) = delete;

    // Interleaved stereo 32-bit frames; out may not be in.
    void Process(int* in, int* out, int frames) override;
    // Stereo format 0 at a positive rate only; the delay memory is allocated at
    // the first acceptance, later ones only store the rate.
    bool Configure(float sampleRate, int channels, int format) override;
    bool KeepAlive(bool hasInput) override;

    bool LoadPresets(const char* path);
    // Ramps to the named preset (the default one when the bank lacks it) and
    // answers whether the name was found.
    bool SetPreset(const char* name, float fadeSeconds);
    void SetPresetValues(const ReverbPreset& preset, float fadeSeconds);
    float GetTailTime();

    // What tests and the engine's accounting look at.
    const Coefficients& GetCoefficients() const { return m_coefficients; }
    std::uint32_t GetMemoryWords() const { return m_memoryWords; }
    bool HasMemory() const { return m_memory != nullptr; }
    float GetTail() const { return m_tail; }
    Ramp GetRamp(RampId id);
    std::uint32_t GetPosition() const { return m_position; }
    void SetPosition(std::uint32_t position) { m_position = position; }

    // The coefficients of parameter set p at sampleRate, in single precision.
    static void UpdateParams(const ReverbPreset& p, float sampleRate, Coefficients& out);
    // The words of the 13 delay lines at sampleRate, in their order in the block.
    static void LineSizes(float sampleRate, std::uint32_t sizes[13]);

private:
    struct Line {
        std::int32_t* base = nullptr;
        std::uint32_t mask = 0;

        std::int32_t Read(std::uint32_t position, std::uint32_t delay) const { return base[(position - delay) & mask]; }
        void Write(std::uint32_t position, std::int32_t value) { base[position & mask] = value; }
    };

    void Init();
    void UpdateRamps(float dt);
    float TailTimeLocked() const;

    std::int32_t* m_memory = nullptr;
    std::uint32_t m_memoryWords = 0;
    Coefficients m_coefficients;
    std::int32_t m_inputState1 = 0;
    std::int32_t m_inputState2 = 0;
    Line m_main;
    Line m_early[4];
    std::uint32_t m_earlyDelay[4] = {};
    Line m_allPass[4];
    std::uint32_t m_allPassDelay[4] = {};
    Line m_late[4];
    std::int32_t m_dampState[4] = {};
    std::uint32_t m_position = 0;
    float m_tail = 0.0f;
    Ramp m_ramps[kRampCount];
    ReverbPresetBank m_bank;
    Mutex m_lock;
};
}
