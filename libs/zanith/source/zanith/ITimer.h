#pragma once

#include "zanith/IReferenceCounted.h"

#include <cstdint>

namespace zanith {

// The engine clock as an object: real time in milliseconds, and a virtual time that
// can be stopped, set and run at another speed.
class ITimer : public IReferenceCounted
{
public:
    virtual std::uint64_t getRealTime() const = 0;
    virtual std::uint32_t getTime() const = 0;
    virtual void setTime(std::uint32_t time) = 0;
    virtual void stop() = 0;
    virtual void start() = 0;
    virtual void setSpeed(float speed) = 0;
    virtual float getSpeed() const = 0;
    virtual bool isStopped() const = 0;
    virtual void tick() = 0;
};

} // namespace zanith
