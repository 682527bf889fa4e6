#pragma once

#include "zanith/collada/animation/CValueTrackEx.h"

namespace zanith {
namespace collada {
namespace animation_track {

// Emitter parameter tracks: the target is the parameter's storage itself (N
// floats), written and read as one block. A CEmitterParameterInfo given with
// the target tells debug builds the storage's size.
template <int N>
struct SFloatParam
{
    static bool write(const float* value, void* target, const CApplicatorInfo* info);
    static bool read(const void* target, float* out);
    static constexpr bool ScalarDeltaOrder = false;
    // The fifth float of a five-float value takes its value as code 0 would.
    static constexpr bool LastAsCodeZero = true;
};
using SEmitter3dParam = SFloatParam<3>;

using CEmitter3dParamEx = CValueTrackEx<float, 3, -1, SEmitter3dParam>;
using CEmitter3dParamXEx = CValueTrackEx<float, 3, 0, SEmitter3dParam>;
using CEmitter3dParamYEx = CValueTrackEx<float, 3, 1, SEmitter3dParam>;
using CEmitter3dParamZEx = CValueTrackEx<float, 3, 2, SEmitter3dParam>;
using CEmitterParam5Ex = CValueTrackEx<float, 5, -1, SFloatParam<5>>;

// The applier of the emitter target kinds (three-float groups 36-47, 51-58,
// 68-71, 89-92 and the five-float kind 77); null for other kinds. Component
// kinds need the record's default value; that is checked by the selection.
const IAnimationTrackEx* getEmitterTrackEx(std::uint32_t kind);
// -1 for a whole value, else the component a component kind animates; -2
// when kind is no emitter kind.
int getEmitterTrackComponent(std::uint32_t kind);

} // namespace animation_track
} // namespace collada
} // namespace zanith
