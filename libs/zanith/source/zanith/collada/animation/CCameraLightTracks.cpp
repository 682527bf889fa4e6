/*
 * Moves animated values into cameras and lights and reads the current ones back.
 * getCameraLightTrackEx picks the applier for a target kind; each applier is a CValueTrackEx built
 * on one of the policy structs, whose write and read do the actual access. These take the target
 * as an untyped pointer, answer false when it is null, and otherwise transfer the value and answer
 * true. None of them uses the applicator info.
 */
#include "zanith/collada/animation/CCameraLightTracks.h"

#include "zanith/collada/animation/CValueTrackExImpl.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/video/material/CLight.h"

namespace zanith {
namespace collada {
namespace animation_track {

namespace {

// static_cast from void* adjusts nothing, so the pointer must have been an ICameraSceneNode* when
// it became void*. The address of a derived node would be wrong wherever that base does not lie at
// its start.
scene::ICameraSceneNode* camera(void* target) { return static_cast<scene::ICameraSceneNode*>(target); }
const scene::ICameraSceneNode* camera(const void* target) { return static_cast<const scene::ICameraSceneNode*>(target); }

} // namespace

// Generates write and read for one camera policy; the four differ in setter and getter alone. The
// single float passes through without conversion.
#define ZANITH_CAMERA_TRACK(Tag, Setter, Getter)                                                                      \
    bool Tag::write(const float* value, void* target, const CApplicatorInfo*)                                         \
    {                                                                                                                  \
        if (!target)                                                                                                   \
            return false;                                                                                              \
        camera(target)->Setter(value[0]);                                                                              \
        return true;                                                                                                   \
    }                                                                                                                  \
    bool Tag::read(const void* target, float* out)                                                                     \
    {                                                                                                                  \
        if (!target)                                                                                                   \
            return false;                                                                                              \
        out[0] = camera(target)->Getter();                                                                             \
        return true;                                                                                                   \
    }

ZANITH_CAMERA_TRACK(SCameraSceneNodeFovy, setFOV, getFOV)
ZANITH_CAMERA_TRACK(SCameraSceneNodeMagy, setMagnification, getMagnification)
ZANITH_CAMERA_TRACK(SCameraSceneNodeZNear, setNearValue, getNearValue)
ZANITH_CAMERA_TRACK(SCameraSceneNodeZFar, setFarValue, getFarValue)

#undef ZANITH_CAMERA_TRACK

bool SLightIntensity::write(const float* value, void* target, const CApplicatorInfo*)
{
    if (!target)
        return false;
    static_cast<video::CLight*>(target)->Intensity = value[0];
    return true;
}

bool SLightIntensity::read(const void* target, float* out)
{
    if (!target)
        return false;
    out[0] = static_cast<const video::CLight*>(target)->Intensity;
    return true;
}

bool SLightColor::write(const std::uint8_t* value, void* target, const CApplicatorInfo*)
{
    if (!target)
        return false;
    // Brings a channel into 0 to 1: 128 becomes about 0.502. The alpha the light had before is
    // replaced by 1.
    const float scale = 0.003921569f; // 1/255 in single precision
    static_cast<video::CLight*>(target)->DiffuseColor =
        video::SColorf(value[0] * scale, value[1] * scale, value[2] * scale, 1.0f);
    return true;
}

bool SLightColor::read(const void* target, std::uint8_t* out)
{
    if (!target)
        return false;
    // Alpha is left out because the track carries three channels. A component may exceed 1: 1.5
    // gives 382.5, which to8 holds to the channel's range.
    const video::SColorf& colour = static_cast<const video::CLight*>(target)->DiffuseColor;
    out[0] = to8(colour.r * 255.0f);
    out[1] = to8(colour.g * 255.0f);
    out[2] = to8(colour.b * 255.0f);
    return true;
}

// The header includes CValueTrackEx.h but not CValueTrackExImpl.h, so the appliers are
// instantiated here, one for each alias it declares. A new alias needs a line here too.
template class CValueTrackEx<float, 1, -1, SCameraSceneNodeFovy>;
template class CValueTrackEx<float, 1, -1, SCameraSceneNodeMagy>;
template class CValueTrackEx<float, 1, -1, SCameraSceneNodeZNear>;
template class CValueTrackEx<float, 1, -1, SCameraSceneNodeZFar>;
template class CValueTrackEx<float, 1, -1, SLightIntensity>;
template class CValueTrackEx<std::uint8_t, 3, -1, SLightColor>;

const IAnimationTrackEx* getCameraLightTrackEx(std::uint32_t kind)
{
    // Kind 18 lies inside the range yet has no applier here. Colour is 19 and intensity 20, the
    // reverse of the alias order in the header.
    switch (kind) {
    case 14: return &CCameraSceneNodeFovyEx::getInstance();
    case 15: return &CCameraSceneNodeMagyEx::getInstance();
    case 16: return &CCameraSceneNodeZNearEx::getInstance();
    case 17: return &CCameraSceneNodeZFarEx::getInstance();
    case 19: return &CLightColorEx::getInstance();
    case 20: return &CLightIntensityEx::getInstance();
    default: return nullptr;
    }
}

} // namespace animation_track
} // namespace collada
} // namespace zanith
