/*
 * Connects animation values to material parameters and picks the track object that fits an
 * animation record. Each value shape has a writer that packs its components into a vector or
 * colour and passes it to the material's converting setter. The selection reads the sampler's
 * value type and component count, then, for single-component keys, the mask and size in the
 * default-value record. It returns shared track instances, so a caller does not own the result.
 */
#include "zanith/collada/animation/CMaterialParameterTracks.h"

#include "zanith/collada/animation/CMaterialApplicatorInfo.h"
#include "zanith/collada/animation/CValueTrackExImpl.h"
#include "zanith/core/vector2d.h"
#include "zanith/core/vector3d.h"
#include "zanith/core/vector4d.h"
#include "zanith/os/Printer.h"
#include "zanith/video/material/CMaterial.h"
#include "zanith/video/SColor.h"

#include <cassert>

namespace zanith {
namespace collada {
namespace animation_track {

namespace {

// The target is cast to a material without a check, and the info type is verified only in builds
// with assertions, so callers must pair this track with the right target. Null pointers give
// false; otherwise the setter's answer is returned.
template <class V>
bool setParameter(void* target, const CApplicatorInfo* info, const V& value)
{
    if (!target || !info)
        return false;
    assert(dynamic_cast<const CMaterialApplicatorInfo*>(info) && "material tracks take a material applicator info");
    // Only the low half of the id is used, so an unbound id of 0xFFFFFFFF becomes 0xFFFF.
    const std::uint16_t id =
        static_cast<std::uint16_t>(static_cast<const CMaterialApplicatorInfo*>(info)->getParameterId() & 0xFFFFu);
    return static_cast<video::CMaterial*>(target)->setParameterCvt(id, 0u, value);
}

} // namespace

template <>
bool SMaterialSetParam<float, 1>::write(const float* v, void* target, const CApplicatorInfo* info)
{
    return setParameter(target, info, v[0]);
}
template <>
bool SMaterialSetParam<float, 2>::write(const float* v, void* target, const CApplicatorInfo* info)
{
    return setParameter(target, info, core::vector2df(v[0], v[1]));
}
template <>
bool SMaterialSetParam<float, 3>::write(const float* v, void* target, const CApplicatorInfo* info)
{
    return setParameter(target, info, core::vector3df(v[0], v[1], v[2]));
}
template <>
bool SMaterialSetParam<float, 4>::write(const float* v, void* target, const CApplicatorInfo* info)
{
    return setParameter(target, info, core::vector4df(v[0], v[1], v[2], v[3]));
}
// Three-channel colours carry no alpha, so they are written fully opaque with 255.
template <>
bool SMaterialSetParam<std::uint8_t, 3>::write(const std::uint8_t* v, void* target, const CApplicatorInfo* info)
{
    return setParameter(target, info, video::SColor(v[0], v[1], v[2], 255));
}
template <>
bool SMaterialSetParam<std::uint8_t, 4>::write(const std::uint8_t* v, void* target, const CApplicatorInfo* info)
{
    return setParameter(target, info, video::SColor(v[0], v[1], v[2], v[3]));
}

// The track members are defined in the Impl header, so the combinations in use are instantiated
// here. The writer specialisations above must stay ahead of these lines, because a specialisation
// has to be declared before its first use.
template class CValueTrackEx<float, 1, -1, SMaterialSetParam<float, 1>>;
template class CValueTrackEx<float, 2, -1, SMaterialSetParam<float, 2>>;
template class CValueTrackEx<float, 2, 0, SMaterialSetParam<float, 2>>;
template class CValueTrackEx<float, 2, 1, SMaterialSetParam<float, 2>>;
template class CValueTrackEx<float, 3, -1, SMaterialSetParam<float, 3>>;
template class CValueTrackEx<float, 3, 0, SMaterialSetParam<float, 3>>;
template class CValueTrackEx<float, 3, 1, SMaterialSetParam<float, 3>>;
template class CValueTrackEx<float, 3, 2, SMaterialSetParam<float, 3>>;
template class CValueTrackEx<float, 4, -1, SMaterialSetParam<float, 4>>;
template class CValueTrackEx<float, 4, 0, SMaterialSetParam<float, 4>>;
template class CValueTrackEx<float, 4, 1, SMaterialSetParam<float, 4>>;
template class CValueTrackEx<float, 4, 2, SMaterialSetParam<float, 4>>;
template class CValueTrackEx<float, 4, 3, SMaterialSetParam<float, 4>>;
template class CValueTrackEx<std::uint8_t, 3, -1, SMaterialSetParam<std::uint8_t, 3>>;
template class CValueTrackEx<std::uint8_t, 4, -1, SMaterialSetParam<std::uint8_t, 4>>;
template class CValueTrackEx<std::uint8_t, 4, 0, SMaterialSetParam<std::uint8_t, 4>>;
template class CValueTrackEx<std::uint8_t, 4, 1, SMaterialSetParam<std::uint8_t, 4>>;
template class CValueTrackEx<std::uint8_t, 4, 2, SMaterialSetParam<std::uint8_t, 4>>;
template class CValueTrackEx<std::uint8_t, 4, 3, SMaterialSetParam<std::uint8_t, 4>>;

namespace {

// Returns null outside one to four components, which the caller passes on as no fitting track.
const IAnimationTrackEx* wholeFloat(std::uint32_t n)
{
    switch (n) {
    case 1: return &CMaterialFloatEx::getInstance();
    case 2: return &CMaterialFloat2Ex<-1>::getInstance();
    case 3: return &CMaterialFloat3Ex<-1>::getInstance();
    case 4: return &CMaterialFloat4Ex<-1>::getInstance();
    default: return nullptr;
    }
}

// The caller guarantees n from 2 to 4, since the row is n - 2. For n 3 and c 2 this reads
// members[1][2], the third component of a three-float value.
const IAnimationTrackEx* floatComponent(std::uint32_t n, std::uint32_t c)
{
    if (c >= n)
        return nullptr;
    static const IAnimationTrackEx* const members[3][4] = {
        {&CMaterialFloat2Ex<0>::getInstance(), &CMaterialFloat2Ex<1>::getInstance(), nullptr, nullptr},
        {&CMaterialFloat3Ex<0>::getInstance(), &CMaterialFloat3Ex<1>::getInstance(),
         &CMaterialFloat3Ex<2>::getInstance(), nullptr},
        {&CMaterialFloat4Ex<0>::getInstance(), &CMaterialFloat4Ex<1>::getInstance(),
         &CMaterialFloat4Ex<2>::getInstance(), &CMaterialFloat4Ex<3>::getInstance()},
    };
    return members[n - 2][c];
}

// The caller passes 0 to 3, so the default branch stands for channel 3.
const IAnimationTrackEx* colourChannel(std::uint32_t c)
{
    switch (c) {
    case 0: return &CMaterialColor4Ex<0>::getInstance();
    case 1: return &CMaterialColor4Ex<1>::getInstance();
    case 2: return &CMaterialColor4Ex<2>::getInstance();
    default: return &CMaterialColor4Ex<3>::getInstance();
    }
}

// The component a one-bit mask names; -1 for any other mask.
int singleComponent(std::uint32_t mask)
{
    switch (mask) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return -1;
    }
}

// Returning null from here lets the caller log and leave in one statement.
const IAnimationTrackEx* refuse(const char* why)
{
    os::Printer::logf(2, "Animation track of target kind 109 refused: %s", why);
    return nullptr;
}

} // namespace

// Kind 83 needs nothing from the record. For kind 109 the offsets are validated before the fields
// behind them decide the track; a damaged record is logged, while an unsupported combination gives
// null silently.
const IAnimationTrackEx* getMaterialParameterTrackEx(const res::SRecord& animation, std::uint32_t kind)
{
    if (kind == 83)
        return &CMaterialColor4Ex<-1>::getInstance();
    if (kind != 109)
        return nullptr;
    const res::SRecord sampler = animation.relative(8, 0x20);
    if (!sampler)
        return refuse("its sampler record lies outside the data");
    const std::uint32_t valueType = sampler.u32(0x10);
    const std::uint32_t perKey = sampler.u32(0x14);
    // A stored offset of zero means that there is no default record, which is allowed. A nonzero
    // offset that cannot be resolved is an error, so the two cases are kept apart.
    const bool hasDefaults = animation.i32(24) != 0;
    const res::SRecord defaults = hasDefaults ? animation.relative(24, 12) : res::SRecord();
    if (hasDefaults && !defaults)
        return refuse("its default-value record lies outside the data");
    // Without a default record both stay zero; the branches below test defaults before relying on
    // them.
    const std::uint32_t mask = defaults ? defaults.u32(0) : 0;
    const std::uint32_t count = defaults ? defaults.u32(4) : 0;
    // Component members read the whole value from the default array.
    auto defaultArray = [&](std::uint32_t bytes) { return animation.i32(24) != 0 && defaults.relative(8, bytes); };

    if (valueType == 6) {
        // Keys that hold several components already form the whole value, so mask and count are
        // not consulted.
        if (perKey >= 2 && perKey <= 4)
            return wholeFloat(perKey);
        if (perKey != 1)
            return nullptr;
        if (!defaults)
            return wholeFloat(1);
        // With a one-component parameter, masks 2, 4 and 8 name a component it does not have, so
        // no track fits.
        if (count == 1)
            return mask == 2 || mask == 4 || mask == 8 ? nullptr : wholeFloat(1);
        if (count < 2 || count > 4)
            return nullptr;
        const int component = singleComponent(mask);
        if (component < 0)
            return wholeFloat(count);
        // Mask 4 names component 2: with count 3 it selects the third float, with count 2 it lies
        // past the end and gives null.
        if (static_cast<std::uint32_t>(component) >= count)
            return nullptr;
        // A component track takes the other components from the defaults, so the full 4 * count
        // bytes must be present, for instance 12 bytes for three floats.
        if (!defaultArray(4 * count))
            return refuse("its default value lies outside the data");
        return floatComponent(count, static_cast<std::uint32_t>(component));
    }
    if (valueType == 1) {
        // Byte colours with three or four components per key need no default record, as the keys
        // supply the channels.
        if (perKey == 3)
            return &CMaterialColor3Ex::getInstance();
        if (perKey == 4)
            return &CMaterialColor4Ex<-1>::getInstance();
        if (perKey != 1)
            return nullptr;
        // One animated channel cannot make a colour alone; the rest has to come from the default
        // value.
        if (!defaults)
            return refuse("a single-channel colour track has no default value");
        if (count < 2)
            return nullptr;
        if (mask == 15)
            return &CMaterialColor4Ex<-1>::getInstance();
        const int channel = singleComponent(mask);
        if (channel < 0)
            return nullptr;
        // Four bytes are needed, one for each colour channel.
        if (!defaultArray(4))
            return refuse("its default value lies outside the data");
        return colourChannel(static_cast<std::uint32_t>(channel));
    }
    return nullptr;
}

} // namespace animation_track
} // namespace collada
} // namespace zanith
