#pragma once

#include "zanith/collada/animation/CValueTrackEx.h"

namespace zanith {
namespace collada {
namespace animation_track {

// Camera tracks: the target is a scene::ICameraSceneNode*, written and read
// through its setters and getters.
struct SCameraSceneNodeFovy
{
    static bool write(const float* value, void* target, const CApplicatorInfo* info);
    static bool read(const void* target, float* out);
    static constexpr bool ScalarDeltaOrder = true;
    static constexpr bool LastAsCodeZero = false;
};
struct SCameraSceneNodeMagy
{
    static bool write(const float* value, void* target, const CApplicatorInfo* info);
    static bool read(const void* target, float* out);
    static constexpr bool ScalarDeltaOrder = true;
    static constexpr bool LastAsCodeZero = false;
};
struct SCameraSceneNodeZNear
{
    static bool write(const float* value, void* target, const CApplicatorInfo* info);
    static bool read(const void* target, float* out);
    static constexpr bool ScalarDeltaOrder = true;
    static constexpr bool LastAsCodeZero = false;
};
struct SCameraSceneNodeZFar
{
    static bool write(const float* value, void* target, const CApplicatorInfo* info);
    static bool read(const void* target, float* out);
    static constexpr bool ScalarDeltaOrder = true;
    static constexpr bool LastAsCodeZero = false;
};

// Light tracks: the target is a video::CLight*, whose diffuse colour and
// intensity they write directly.
struct SLightIntensity
{
    static bool write(const float* value, void* target, const CApplicatorInfo* info);
    static bool read(const void* target, float* out);
    static constexpr bool ScalarDeltaOrder = true;
    static constexpr bool LastAsCodeZero = false;
};
// Three 8-bit channels; written as channel / 255 with alpha 1, read back as
// component × 255 saturated to a channel.
struct SLightColor
{
    static bool write(const std::uint8_t* value, void* target, const CApplicatorInfo* info);
    static bool read(const void* target, std::uint8_t* out);
    static constexpr bool ScalarDeltaOrder = false;
    static constexpr bool LastAsCodeZero = false;
};

using CCameraSceneNodeFovyEx = CValueTrackEx<float, 1, -1, SCameraSceneNodeFovy>;
using CCameraSceneNodeMagyEx = CValueTrackEx<float, 1, -1, SCameraSceneNodeMagy>;
using CCameraSceneNodeZNearEx = CValueTrackEx<float, 1, -1, SCameraSceneNodeZNear>;
using CCameraSceneNodeZFarEx = CValueTrackEx<float, 1, -1, SCameraSceneNodeZFar>;
using CLightIntensityEx = CValueTrackEx<float, 1, -1, SLightIntensity>;
using CLightColorEx = CValueTrackEx<std::uint8_t, 3, -1, SLightColor>;

// The applier of target kinds 14 to 17, 19 and 20; null for other kinds.
const IAnimationTrackEx* getCameraLightTrackEx(std::uint32_t kind);

} // namespace animation_track
} // namespace collada
} // namespace zanith
