#pragma once

#include <cstdint>

struct TrackParams;

// The audio engine's view of the sound output: a driver that creates one driver
// source per playing emitter.
namespace tymp {
struct BusRoutingChange;
struct DriverSourceParam;

class DriverSourceInterface {
public:
    virtual ~DriverSourceInterface();
    virtual bool Init(const TrackParams* track, const DriverSourceParam* param) = 0;
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause() = 0;
    virtual void Reset() = 0;
    // -1 failed, 0 initial, 1 playing, 2 paused, 3 stopped (or run dry).
    virtual int GetState() = 0;
    virtual int GetBytePosition() = 0;
    virtual void SetBytePosition(int bytes) = 0;
    virtual bool NeedsData() = 0;
    // The data is not copied: the caller keeps it alive until its entry is free again.
    virtual void QueueBuffer(void* data, int bytes) = 0;
    virtual void SetGain(float gain) = 0;
    virtual void SetPitch(float pitch) = 0;
    virtual float GetGain() = 0;
    virtual float GetPitch() = 0;
    virtual void Set3DParameter(int index, const float* value) = 0;
    virtual void SetBus(int send, const char* busName);
    virtual void UpdateTiming(float dt);
    virtual int QueryFlag();
    virtual void DropQueuedData(int bytes, int* buffersDropped, int* bytesDropped);
    virtual void PrintDebug() = 0;
    virtual int GetBufferCount() = 0;
    virtual void ClearBuffers() = 0;
};

class DriverInterface {
public:
    virtual ~DriverInterface();
    virtual bool Init(int) = 0;
    virtual void Shutdown() = 0;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
    virtual void Extension1();
    virtual void Extension2();
    virtual void Update(float dt);
    virtual void SetGlobalParameter(int index, const float* value) = 0;
    virtual void ApplyBusRoutingChange(int, const BusRoutingChange*);
    virtual void* GetExtensionPointer(int, int);
    virtual int GetExtensionValue(int, int);
    virtual void PrintDebug() = 0;
    virtual DriverSourceInterface* CreateDriverSource() = 0;
    virtual void DestroyDriverSource(DriverSourceInterface* source) = 0;
    virtual int GetExtensionState(int);
    virtual void Extension3();
};
}
