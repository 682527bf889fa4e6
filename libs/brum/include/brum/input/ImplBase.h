#pragma once

namespace brum {

struct CoreEvent;

namespace input {

// The platform half of the input manager. The base stands for a platform
// without an event loop: every operation does nothing or answers false.
class ImplBase
{
public:
    ImplBase() = default;
    virtual ~ImplBase() = default;

    ImplBase(const ImplBase&) = delete;
    ImplBase& operator=(const ImplBase&) = delete;

    virtual void EnableAccelerometer(bool enabled, float interval) {}
    virtual bool Query(int, int) { return false; }
    virtual void Hook1(int, int) {}
    virtual void PumpEvents() {}
    virtual void PreUpdate() {}
    virtual bool OnEvent(const CoreEvent&) { return false; }
    virtual void Hook2(int, int) {}
};

} // namespace input
} // namespace brum
