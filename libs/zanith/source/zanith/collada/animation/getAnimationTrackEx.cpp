/*
 * Finds the track object that can apply an animation record, chosen by the kind number in the
 * record's target. getAnimationTrackEx() tries the built-in groups in a fixed order and asks the
 * table of registered selectors last. The group functions first test references in the record, so
 * that bad data gives null here instead of a track. registerAnimationTrackEx() fills the table and
 * turns built-in kinds away, since a selector for one would never be reached.
 */
#include "zanith/collada/animation/getAnimationTrackEx.h"

#include "zanith/collada/animation/CCameraLightTracks.h"
#include "zanith/collada/animation/CEmitterTracks.h"
#include "zanith/collada/animation/CFloatEx.h"
#include "zanith/collada/animation/CMaterialParameterTracks.h"
#include "zanith/collada/animation/CSceneNodeQuaternionEx.h"
#include "zanith/collada/animation/CSceneNodeVectorEx.h"
#include "zanith/collada/animation/CTextureTransformEx.h"
#include "zanith/collada/animation/CVisibilityEx.h"
#include "zanith/collada/animation/CWeightEx.h"
#include "zanith/os/Printer.h"

#include <atomic>

namespace zanith {
namespace collada {

namespace {

// Also sizes the selector table, at 115 entries; row() does no range test, so callers must compare
// against this first.
constexpr std::uint32_t LastKind = 114;

std::atomic<AnimationTrackSelector>& row(std::uint32_t kind)
{
    // Being local to the function, the table is initialised on first use, so a registration made
    // during static initialisation already finds it ready. An empty entry means no selector.
    static std::atomic<AnimationTrackSelector> rows[LastKind + 1] = {};
    return rows[kind];
}

// Elements stored per key by the scene-node transform kinds.
std::uint32_t storedElements(std::uint32_t kind)
{
    // Sets the size of the scale and bias arrays: kind 5 needs 4 * 4 = 16 bytes in each, kind 1
    // needs 12, and a component kind 4.
    switch (kind) {
    case 1: case 10: return 3;
    case 5: return 4;
    default: return 1;
    }
}

bool isComponentKind(std::uint32_t kind)
{
    // Within 1 to 13 these are all but 1, 5 and 10, the kinds that store more than one element per
    // key. sceneNodeTrack() demands a default value for them.
    return (kind >= 2 && kind <= 4) || (kind >= 6 && kind <= 9) || (kind >= 11 && kind <= 13);
}

const IAnimationTrackEx* sceneNodeTrack(const res::SRecord& animation, std::uint32_t kind)
{
    using animation_track::EKeyType;
    EKeyType keys = EKeyType::Float;
    // A zero reference means there is no quantisation record, and the keys stay plain floats.
    if (animation.i32(28) != 0) {
        const res::SRecord quantisation = animation.relative(28, 12);
        if (!quantisation) {
            os::Printer::logf(2, "Animation track of target kind %u refused: its quantisation record lies outside the data", kind);
            return nullptr;
        }
        // Code 0 selects Char keys, 1 Short and 2 Float. Float keys need no scale or bias, so only
        // the first two go through the array test.
        const std::uint32_t code = quantisation.u32(0);
        if (code > 2)
            return nullptr;
        if (code != 2) {
            const std::uint32_t bytes = 4 * storedElements(kind);
            // A zero reference is tested apart from the range, because it stands for a missing
            // array whatever place it would lead to.
            if (quantisation.i32(4) == 0 || quantisation.i32(8) == 0 || !quantisation.relative(4, bytes) ||
                !quantisation.relative(8, bytes)) {
                os::Printer::logf(2, "Animation track of target kind %u refused: its quantised keys lack a scale or bias array", kind);
                return nullptr;
            }
            keys = code == 1 ? EKeyType::Short : EKeyType::Char;
        }
    }
    // Two steps: the field at 24 leads to a 12-byte record, whose field at 8 leads to the 12 bytes
    // of the default value.
    if (isComponentKind(kind) && (animation.i32(24) == 0 || !animation.relative(24, 12).relative(8, 12))) {
        os::Printer::logf(2, "Animation track of target kind %u refused: it has no default value", kind);
        return nullptr;
    }
    // Kinds 5 to 9 go to the quaternion tracks, leaving 1 to 4 and 10 to 13 for the vector tracks.
    if (kind >= 5 && kind <= 9)
        return animation_track::getSceneNodeQuaternionEx(kind, keys);
    return animation_track::getSceneNodeVectorEx(kind, keys);
}

// Single-float kinds other than the emitter's: particle-system and other float parameters.
bool isFloatKind(std::uint32_t kind)
{
    return (kind >= 32 && kind <= 35) || (kind >= 48 && kind <= 50) || (kind >= 59 && kind <= 67) ||
           (kind >= 72 && kind <= 76) || kind == 88 || kind == 93;
}

bool isTextureTransformKind(std::uint32_t kind)
{
    return kind >= 110 && kind <= 114;
}

// Float, morph-weight, visibility and texture-transform kinds.
bool isChannelKind(std::uint32_t kind)
{
    return kind == 18 || kind == 24 || isFloatKind(kind) || isTextureTransformKind(kind);
}

// Kinds whose appliers are built into the engine beside the scene-node
// transforms: camera, light, emitter, material and the single-channel kinds.
bool isBuiltInKind(std::uint32_t kind)
{
    // -2 is the answer for a kind that is not an emitter's; other negative answers still belong to
    // emitter kinds. This list has to cover what getAnimationTrackEx() dispatches itself, or a
    // selector could be registered for a kind and never be asked.
    return (kind >= 1 && kind <= 17) || kind == 19 || kind == 20 || kind == 83 || kind == 109 ||
           animation_track::getEmitterTrackComponent(kind) != -2 || isChannelKind(kind);
}

// The track of a single-channel kind or a texture transform, whose channel
// records (and for a texture transform, its target records and five-float
// default value) lie inside the data.
const IAnimationTrackEx* channelTrack(const res::SRecord& animation, std::uint32_t kind)
{
    if (!isTextureTransformKind(kind)) {
        // These kinds have a single channel, so one record of 0x20 bytes is enough.
        if (!animation.relative(8, 0x20)) {
            os::Printer::logf(2, "Animation track of target kind %u refused: its channel record lies outside the data", kind);
            return nullptr;
        }
        if (kind == 18)
            return &animation_track::CWeightEx::s_Instance;
        if (kind == 24)
            return &animation_track::CVisibilityEx::s_Instance;
        return &animation_track::CFloatEx::s_Instance;
    }
    const std::int32_t count = animation.i32(12);
    // The count is limited before it is multiplied: 134,217,727 is the largest that fits, and one
    // more times 0x20 would wrap to 0 and pass. The same limit covers the smaller product with 12.
    // With no channels there are no records to test.
    if (count > 0 && (static_cast<std::uint32_t>(count) > 0xFFFFFFFFu / 0x20 ||
                      !animation.relative(8, 0x20 * static_cast<std::uint32_t>(count)) ||
                      !animation.relative(16, 12 * static_cast<std::uint32_t>(count)))) {
        os::Printer::logf(2, "Animation track of target kind %u refused: its %d channels lie outside the data", kind, count);
        return nullptr;
    }
    // The default value here is five floats, hence 20 bytes instead of the 12 used by the other
    // kinds.
    if (animation.i32(24) == 0 || !animation.relative(24, 12).relative(8, 20)) {
        os::Printer::logf(2, "Animation track of target kind %u refused: it has no default value", kind);
        return nullptr;
    }
    return &animation_track::CTextureTransformEx::Instance;
}

const IAnimationTrackEx* emitterTrack(const res::SRecord& animation, std::uint32_t kind)
{
    // Only emitter kinds with a component number of 0 or more need the default value; the rest go
    // straight to the lookup.
    if (animation_track::getEmitterTrackComponent(kind) >= 0 &&
        (animation.i32(24) == 0 || !animation.relative(24, 12).relative(8, 12))) {
        os::Printer::logf(2, "Animation track of target kind %u refused: it has no default value", kind);
        return nullptr;
    }
    return animation_track::getEmitterTrackEx(kind);
}

} // namespace

const IAnimationTrackEx* getAnimationTrackEx(const res::SRecord& animation)
{
    // The target record is 12 bytes long and holds the kind at offset 4; without it nothing can be
    // chosen.
    const res::SRecord target = animation.relative(16, 12);
    if (!target)
        return nullptr;
    const std::uint32_t kind = target.u32(4);
    if (kind >= 1 && kind <= 13)
        return sceneNodeTrack(animation, kind);
    // Keeps larger numbers away from row() further down, which would index past its table.
    if (kind == 0 || kind > LastKind)
        return nullptr;
    if (const IAnimationTrackEx* cameraOrLight = animation_track::getCameraLightTrackEx(kind))
        return cameraOrLight;
    if (kind == 83 || kind == 109)
        return animation_track::getMaterialParameterTrackEx(animation, kind);
    if (animation_track::getEmitterTrackComponent(kind) != -2)
        return emitterTrack(animation, kind);
    if (isChannelKind(kind))
        return channelTrack(animation, kind);
    // Acquire pairs with the release in registerAnimationTrackEx(): a thread that sees the
    // selector also sees what was written before it was registered.
    const AnimationTrackSelector selector = row(kind).load(std::memory_order_acquire);
    return selector ? selector(animation) : nullptr;
}

bool registerAnimationTrackEx(std::uint32_t kind, AnimationTrackSelector selector)
{
    // The range test protects the table access below.
    if (kind > LastKind || isBuiltInKind(kind))
        return false;
    // A later registration for the same kind replaces the earlier one, and a null selector empties
    // the entry again.
    row(kind).store(selector, std::memory_order_release);
    return true;
}

} // namespace collada
} // namespace zanith
