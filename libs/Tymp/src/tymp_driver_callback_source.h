#pragma once

#include "tymp_array.h"
#include "tymp_biquad.h"
#include "tymp_driver_interface.h"
#include "tymp_minibus_system.h"
#include "tymp_mutex.h"
#include "tymp_records.h"

#include <atomic>
#include <cstdint>

// The mixer's steady loops are built for AVX2 and for the baseline on x86-64,
// the program taking the one its processor runs; elsewhere they are built once.
// A ThreadSanitizer build takes the baseline only: the clones' resolver runs
// while the program is relocated, before the sanitizer's runtime is set up, and
// its instrumented entry crashes the program there.
#if defined(__SANITIZE_THREAD__)
#define TYMP_MIX_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define TYMP_MIX_THREAD_SANITIZER 1
#endif
#endif
#if defined(__x86_64__) && !defined(TYMP_MIX_THREAD_SANITIZER)
#define TYMP_MIX_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define TYMP_MIX_CLONES
#endif

namespace tymp {
class DriverCallbackSourceInterface;

// Feeds a source's samples into the bus it is attached to.
class SourceDataGenerator : public MinibusDataGeneratorInterface {
public:
    explicit SourceDataGenerator(DriverCallbackSourceInterface* source) : m_source(source) {}
    void GenerateData(int* mix, int frames, int sampleRate) override;

private:
    DriverCallbackSourceInterface* m_source;
};

// A driver source of the software mixer: a ring of queued 16-bit PCM buffers
// mixed with gain, pitch, resampling, distance, cone, pan and Doppler into the
// 32-bit stereo buffer of its bus.
class DriverCallbackSourceInterface : public DriverSourceInterface {
public:
    explicit DriverCallbackSourceInterface(std::int32_t sourceId);
    ~DriverCallbackSourceInterface() override;

    bool Init(const TrackParams* track, const DriverSourceParam* param) override;
    void Play() override;
    void Stop() override;
    void Pause() override;
    void Reset() override;
    int GetState() override;
    int GetBytePosition() override;
    void SetBytePosition(int bytes) override;
    bool NeedsData() override;
    void QueueBuffer(void* data, int bytes) override;
    void SetGain(float gain) override;
    void SetPitch(float pitch) override;
    float GetGain() override;
    float GetPitch() override;
    void Set3DParameter(int index, const float* value) override;
    void SetBus(int send, const char* busName) override;
    void UpdateTiming(float dt) override;
    int QueryFlag() override;
    void DropQueuedData(int bytes, int* buffersDropped, int* bytesDropped) override;
    void PrintDebug() override;
    int GetBufferCount() override;
    void ClearBuffers() override;
    virtual void MixToBuffer(int* mix, int frames);

    MinibusDataGeneratorInterface* GetDataGenerator() { return &m_generator; }
    std::int32_t GetSourceId() const { return m_sourceId; }

    // Read-only views for the engine's checks and the tests.
    std::int32_t GetGainQ14();
    std::int32_t GetTargetPitchQ14();
    std::int32_t GetStepQ14();
    float GetMaxPitch();
    void GetCurrentGains(std::int32_t* left, std::int32_t* right);
    std::int32_t GetWriteIndex();
    std::int32_t GetReadIndex();
    // Size in bytes of ring entry i, or -1 when it is free.
    std::int32_t GetEntrySize(std::int32_t i);

    // Written by the mix pass (under the driver lock) and the driver's set-up.
    static std::atomic<std::int32_t> s_driverSampleRate;
    static std::atomic<std::int32_t> s_driverCallbackPeriod;
    static float s_listenerParameters[12];
    static float s_dopplerFactor;
    static float s_alteredSpeedOfSound;
    static std::int32_t s_distanceModel;
    static std::int32_t s_enable3dSimulation;
    static float s_tweakParameters[18];

private:
    struct RingEntry {
        const std::uint8_t* data;
        std::int32_t size;
        std::int32_t sizeCopy;
        std::int32_t fraction;
        std::int32_t position;
        bool free;
    };

    // The gain ramp of one pass, shared by every path.
    struct Ramp {
        std::int32_t length;
        std::int32_t fadeStart; // -1: the data does not end in this pass
        std::int32_t fadeLength;
        std::int32_t stepLeft;
        std::int32_t stepRight;

        // How many frames from frame i on (at most up to end) keep their gains:
        // 0 while the start ramp (with a step) or the closing fade moves them.
        std::int32_t SteadyFrames(std::int32_t i, std::int32_t end) const
        {
            if ((fadeStart >= 0 && i >= fadeStart) || (i < length && (stepLeft != 0 || stepRight != 0)))
                return 0;
            return fadeStart >= 0 && fadeStart < end ? fadeStart - i : end - i;
        }
    };

    void EmptyRing();
    std::int32_t EntryFrames(const RingEntry& e) const;
    std::int32_t AvailableFrames(std::int32_t wanted);
    void AdvanceEntry(RingEntry& e, std::int64_t frames);
    void FreeReadEntry();
    std::int32_t FetchSourceData(std::uint8_t* dst, std::int32_t bytes, std::int64_t advance);
    // The bytes of one resampled pass, and how many of them there are (fewer
    // where the data ends); null when no work buffer can be had.
    const std::uint8_t* PassData(std::int32_t bytes, std::int64_t advance, std::int32_t* fetched);
    void ComputeTargets(std::int32_t* left, std::int32_t* right);
    Ramp StartRamp(std::int32_t wanted, std::int32_t available, std::int32_t targetLeft, std::int32_t targetRight);
    void StepGains(Ramp& ramp, std::int32_t i, std::int32_t* gl, std::int32_t* gr) const;
    void MixDirect(int* mix, std::int32_t frames, std::int32_t targetLeft, std::int32_t targetRight);
    void MixResampled(int* mix, std::int32_t frames, std::int32_t targetLeft, std::int32_t targetRight);
    float DopplerFactor();
    bool Uses3DSimulation() const;
    void Mix3DSimulated(int* mix, std::int32_t frames);

    SourceDataGenerator m_generator;
    std::int32_t m_smoothedPeriod = 540;
    Mutex m_lock;
    float m_baseRatio = 1.0f;
    TrackParams m_track;
    std::int32_t m_rampLength = 0;
    bool m_gainsInitialised = false;
    std::int32_t m_gain = 16384;
    std::int32_t m_currentLeft = 0;
    std::int32_t m_currentRight = 0;
    std::int32_t m_targetPitch = 16384;
    std::int32_t m_currentPitch = 16384;
    std::int32_t m_pitchStep = 0;
    std::int32_t m_step = 16384;
    float m_maxStep = 2.0f;
    float m_maxPitch = 2.0f;
    std::int32_t m_ringSize = 1;
    std::int32_t m_writeIndex = 0;
    std::int32_t m_readIndex = 0;
    std::int32_t m_state = 0;
    std::int32_t m_sourceId;
    std::int32_t m_bytesConsumed = 0;
    std::int32_t m_frameBytes = 2;
    TympArray<RingEntry> m_ring;
    float m_position[3] = {0.0f, 0.0f, 0.0f};
    float m_velocity[3] = {0.0f, 0.0f, 0.0f};
    float m_direction[3] = {0.0f, 0.0f, 0.0f};
    std::int32_t m_relative = 0;
    float m_maxDistance = 3.4028235e38f;
    float m_referenceDistance = 1.0f;
    float m_rolloff = 1.0f;
    float m_coneInner = 360.0f;
    float m_coneOuter = 360.0f;
    float m_coneOuterGain = 0.0f;
    // Per-ear simulation: peaking left/right, band-pass left/right, delay line.
    bool m_allow3D = true;
    Biquad m_filters[4];
    std::int32_t m_delaySide = 0;
    std::int16_t m_delayLine[128] = {};
    std::int32_t m_delayWrite = 0;
    std::int32_t m_delayRead = 64;
};
}
