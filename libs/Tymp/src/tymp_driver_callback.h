#pragma once

#include "tymp_driver_interface.h"
#include "tymp_mutex.h"

#include <cstdint>

namespace tymp {
// A driver whose output is computed by the software mixer: the concrete driver
// calls FillBuffer whenever it needs another block of 16-bit stereo frames.
class DriverCallbackInterface : public DriverInterface {
public:
    DriverCallbackInterface();
    ~DriverCallbackInterface() override;

    bool Init(int) override;
    void Update(float dt) override;
    void SetGlobalParameter(int index, const float* value) override;
    void ApplyBusRoutingChange(int which, const BusRoutingChange* change) override;
    DriverSourceInterface* CreateDriverSource() override;
    void DestroyDriverSource(DriverSourceInterface* source) override;
    virtual void FillBuffer(short* out, int frames);

    // Applies the defaults of the 25 global parameters.
    void SetDefaultParameters();

    // The resampling work buffer shared by every source, at least bytes long;
    // null when it cannot be had. Used only by the mixing thread.
    static std::uint8_t* GetWorkBuffer(int bytes);
    static void SetSampleRate(int rate);
    static void SetCallbackPeriod(float seconds);

protected:
    // The mix pass; the driver lock is held.
    void _FillBuffer(short* out, int frames);
    static void ReleaseStaticBuffers();

    Mutex m_lock;
    bool m_active = false;

private:
    struct StaticBuffer {
        std::int32_t capacity;
        void* data;
    };

    std::int32_t m_nextSourceId = 1;
    float m_dopplerFactor = 1.0f;
    float m_speedOfSound = 343.3f;
    std::int32_t m_distanceModel = 1;
    std::int32_t m_enable3d = 0;
    float m_tweak[18];
    float m_listener[12] = {};

    static StaticBuffer m_sWorkBuffer;   // capacity in bytes
    static StaticBuffer m_sMixingBuffer; // capacity in frames
};
}
