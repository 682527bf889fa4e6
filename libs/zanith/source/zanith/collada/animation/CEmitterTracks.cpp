/*
 * Copies animated float blocks into and out of emitter parameter storage and selects the applier
 * for an emitter target kind. getEmitterTrackComponent sorts a kind into whole value or component,
 * and getEmitterTrackEx turns that answer into an instance.
 */
#include "zanith/collada/animation/CEmitterTracks.h"

#include "zanith/collada/animation/CEmitterParameterInfo.h"
#include "zanith/collada/animation/CValueTrackExImpl.h"

#include <cassert>
#include <cstring>

namespace zanith {
namespace collada {
namespace animation_track {

namespace {

// The storage must hold the whole value; the binding knows its size.
void checkStorage(const CApplicatorInfo* info, std::uint32_t bytes)
{
#ifndef NDEBUG
    // A null info, or one of another type, makes the cast null and skips the check.
    if (const CEmitterParameterInfo* storage = dynamic_cast<const CEmitterParameterInfo*>(info))
        assert(storage->getStorageSize() >= bytes && "emitter parameter storage smaller than the track's value");
#else
    (void)info;
    (void)bytes;
#endif
}

} // namespace

template <int N>
bool SFloatParam<N>::write(const float* value, void* target, const CApplicatorInfo* info)
{
    if (!target)
        return false;
    checkStorage(info, 4 * N);
    std::memcpy(target, value, 4 * N);
    return true;
}

template <int N>
bool SFloatParam<N>::read(const void* target, float* out)
{
    if (!target)
        return false;
    std::memcpy(out, target, 4 * N);
    return true;
}

// The bodies of write and read are defined in this source, so each N in use must be instantiated
// here.
template struct SFloatParam<3>;
template struct SFloatParam<5>;
template class CValueTrackEx<float, 3, -1, SEmitter3dParam>;
template class CValueTrackEx<float, 3, 0, SEmitter3dParam>;
template class CValueTrackEx<float, 3, 1, SEmitter3dParam>;
template class CValueTrackEx<float, 3, 2, SEmitter3dParam>;
template class CValueTrackEx<float, 5, -1, SFloatParam<5>>;

int getEmitterTrackComponent(std::uint32_t kind)
{
    if (kind == 77)
        return -1;
    // Each entry starts four kinds: the whole value, then components 0 to 2. Kind 53 falls in the
    // group at 51 and gives 53 - 51 - 1 = 1.
    static const std::uint32_t groups[] = {36, 40, 44, 51, 55, 68, 89};
    for (std::uint32_t first : groups)
        if (kind >= first && kind < first + 4)
            return static_cast<int>(kind - first) - 1;
    return -2;
}

const IAnimationTrackEx* getEmitterTrackEx(std::uint32_t kind)
{
    // Must come before the switch: getEmitterTrackComponent answers -1 for 77 as well, which would
    // select the three-float applier.
    if (kind == 77)
        return &CEmitterParam5Ex::getInstance();
    switch (getEmitterTrackComponent(kind)) {
    case -1: return &CEmitter3dParamEx::getInstance();
    case 0: return &CEmitter3dParamXEx::getInstance();
    case 1: return &CEmitter3dParamYEx::getInstance();
    case 2: return &CEmitter3dParamZEx::getInstance();
    default: return nullptr;
    }
}

} // namespace animation_track
} // namespace collada
} // namespace zanith
