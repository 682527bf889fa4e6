#pragma once

#include "zanith/collada/animation/CApplicatorInfo.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace animation_track {

// The size in bytes of the emitter parameter storage an emitter track is
// bound to, so that debug builds can check it against the track's value size
// (the storage itself is the track's target).
class CEmitterParameterInfo : public CApplicatorInfo
{
public:
    explicit CEmitterParameterInfo(std::uint32_t storageSize) : m_storageSize(storageSize) {}
    CEmitterParameterInfo* clone() const override { return new CEmitterParameterInfo(*this); }

    std::uint32_t getStorageSize() const { return m_storageSize; }

private:
    std::uint32_t m_storageSize;
};

} // namespace animation_track
} // namespace collada
} // namespace zanith
