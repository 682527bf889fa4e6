#pragma once

#include "tymp_array.h"

#include <atomic>
#include <cstdint>

// The mixing buses between the driver sources and the mix pass: one master bus and
// the two auxiliary buses "AUX1" and "AUX2". Samples are 32-bit stereo frames,
// gains Q14 (16384 = 1.0).
namespace tymp {
class CustomDSP;
class Mutex;

// Something that adds 32-bit stereo frames into a bus's buffer (a driver source).
class MinibusDataGeneratorInterface {
public:
    virtual ~MinibusDataGeneratorInterface();
    virtual void GenerateData(int* mix, int frames, int sampleRate) = 0;

    // Mix rate and duration of one mix pass (Q14 seconds), set with the driver's.
    static std::atomic<std::int32_t> s_driverSampleRate;
    static std::atomic<std::int32_t> s_driverCallbackPeriod;
};

// A routing change built by the engine and applied by the bus manager.
struct BusRoutingChange {
    BusRoutingChange() = default;
    ~BusRoutingChange();
    BusRoutingChange(const BusRoutingChange&) = delete;
    BusRoutingChange& operator=(const BusRoutingChange&) = delete;
    // Copies both names (null or empty: none); false when out of memory.
    bool SetNames(const char* busName, const char* routedTo);

    char* busName = nullptr;
    char* routedTo = nullptr;
    std::int32_t kind = 0; // 0 dry volume, 1 wet volume, 2 both
    float dryVolume = 0.0f;
    float wetVolume = 0.0f;
    float fadeTime = 0.0f;
};

class MiniBus {
public:
    MiniBus();
    virtual ~MiniBus();
    MiniBus(const MiniBus&) = delete;
    MiniBus& operator=(const MiniBus&) = delete;
    virtual void Update(float dt) = 0;

    void AddDataGenerator(MinibusDataGeneratorInterface* generator);
    bool RemoveDataGenerator(MinibusDataGeneratorInterface* generator);
    void SetBusId(unsigned id);
    std::int32_t GetBusId() const { return m_busId; }
    float GetVolume(int which) const;
    // The Q14 gains as the mixing thread reads them.
    std::int32_t GetDryGain() const { return m_dryGain.load(std::memory_order_relaxed); }
    std::int32_t GetWetGain() const { return m_wetGain.load(std::memory_order_relaxed); }

    static std::atomic<std::int32_t> s_driverSampleRate;

protected:
    struct Fade {
        float start;
        float target;
        float elapsed;
        float duration;
        bool done;
    };

    // Grows both buffers to hold frames; false (capacity 0) when out of memory.
    bool Reserve(int frames);
    void Generate(int frames);

    std::int32_t m_capacity = 0;
    std::int32_t* m_second = nullptr;
    std::int32_t* m_first = nullptr;
    std::atomic<std::int32_t> m_dryGain{16384};
    std::atomic<std::int32_t> m_wetGain{0};
    Fade m_dryFade{0.0f, 1.0f, 0.0f, 0.0f, true};
    Fade m_wetFade{0.0f, 1.0f, 0.0f, 0.0f, true};
    std::int32_t m_busId = -1;
    TympArray<MinibusDataGeneratorInterface*> m_generators;
    Mutex* m_lock;
};

class MiniAuxBus : public MiniBus {
public:
    ~MiniAuxBus() override;
    void Update(float dt) override;

    void SetVolume(int which, float volume, float fadeTime);
    void SetDSP(CustomDSP* dsp);
    CustomDSP* GetDSP() const { return m_dsp; }
    bool IsDSPActive();
    void DetachDSP() { m_detachRequested.store(true, std::memory_order_relaxed); }
    void FillBuffer(int* dryOut, int* wetOut, int frames);

private:
    CustomDSP* m_dsp = nullptr;
    bool m_dspActive = false;
    std::atomic<bool> m_detachRequested{false};
};

class MiniMasterBus : public MiniBus {
public:
    MiniMasterBus();
    ~MiniMasterBus() override;
    void Update(float dt) override;

    void AddAuxBus(MiniAuxBus* bus);
    void RemoveAuxBus(MiniAuxBus* bus);
    void FillBuffer(int* out, int frames);

private:
    TympArray<MiniAuxBus*> m_auxBuses;
};

// The process-wide bus system, created on first use.
class MiniBusManager {
public:
    // Built by GetInstance; a manager without a master bus is not usable.
    MiniBusManager();
    virtual ~MiniBusManager();

    static MiniBusManager* GetInstance();
    static void DestroyInstance();

    MiniMasterBus* GetMasterBus() { return m_master; }
    // The auxiliary bus 1 ("AUX1") or 2 ("AUX2"), or null when it is missing.
    MiniAuxBus* GetAuxBus(int index);
    void SetSampleRate(int rate);
    void Update(float dt);
    bool SetBusDSP(const char* busName, CustomDSP* dsp);
    void AttachDataGenerator(int busIndex, MinibusDataGeneratorInterface* generator);
    void DetachDataGenerator(MinibusDataGeneratorInterface* generator);
    void ApplyBusRoutingChange(const BusRoutingChange* change);

private:
    MiniAuxBus* FindAuxBus(const char* name);
    void DetachLocked(MinibusDataGeneratorInterface* generator);

    MiniMasterBus* m_master = nullptr;
    TympArray<MiniAuxBus*> m_auxBuses;

    static MiniBusManager* s_pInstance;
    static std::atomic<bool> s_isActive;
};
}
