/*
 * Samples, combines and applies position and scale tracks of a scene node, with the whole vector
 * of three packed floats as the value throughout. Keys are read into such a vector, blending and
 * adding are weighted sums, and the apply methods compute a local vector that applyValue then
 * writes to the node. The Target type selects the node property through overloads of read and
 * write, and Component selects between whole-vector keys and keys for one axis. The lookup at the
 * end maps a runtime kind and key type to a shared constant instance.
 */
#include "zanith/collada/animation/CSceneNodeVectorEx.h"

#include "zanith/scene/ISceneNode.h"

#include <cstring>

namespace zanith {
namespace collada {
namespace animation_track {

namespace {

// The unnamed first parameter exists for overload resolution: passing a Target() object picks the
// position or the scale version at compile time. A new target type needs its own read and write
// pair.
void read(const SSceneNodePosition&, const scene::ISceneNode& node, float* out)
{
    const core::vector3df& v = node.getPosition();
    out[0] = v.X, out[1] = v.Y, out[2] = v.Z;
}
void read(const SSceneNodeScale&, const scene::ISceneNode& node, float* out)
{
    const core::vector3df& v = node.getScale();
    out[0] = v.X, out[1] = v.Y, out[2] = v.Z;
}
void write(const SSceneNodePosition&, scene::ISceneNode& node, const float* v)
{
    node.setPosition(core::vector3df(v[0], v[1], v[2]));
}
void write(const SSceneNodeScale&, scene::ISceneNode& node, const float* v)
{
    node.setScale(core::vector3df(v[0], v[1], v[2]));
}

// Values arrive as packed floats that need not be aligned.
void loadVectorTrack(const void* values, int index, float* out)
{
    std::memcpy(out, static_cast<const unsigned char*>(values) + 12 * index, 12);
}

void sceneNodeVectorExWeightedSum(const void* values, const float* weights, int count, float* out)
{
    // A lone value is copied exactly, whatever its weight.
    if (count == 1) {
        loadVectorTrack(values, 0, out);
        return;
    }
    // The weights are used as given, without dividing by their sum: x values 2 and 4 with weights
    // 0.25 and 0.75 give 3.5. A blend therefore needs weights that already sum to 1. A count of
    // zero leaves the zero vector.
    out[0] = out[1] = out[2] = 0.f;
    for (int i = 0; i < count; ++i) {
        float v[3];
        loadVectorTrack(values, i, v);
        for (int c = 0; c < 3; ++c)
            out[c] += weights[i] * v[c];
    }
}

} // namespace

template <class Target, int Component, EKeyType Keys>
const CSceneNodeVectorEx<Target, Component, Keys>& CSceneNodeVectorEx<Target, Component, Keys>::getInstance()
{
    // Constructed on first use and kept until the program ends. The lookup hands out its address,
    // so callers must not delete it.
    static const CSceneNodeVectorEx s_Instance;
    return s_Instance;
}

template <class Target, int Component, EKeyType Keys>
void CSceneNodeVectorEx<Target, Component, Keys>::getDefaultValue(void* out) const
{
    std::memset(out, 0, 12);
}

template <class Target, int Component, EKeyType Keys>
void CSceneNodeVectorEx<Target, Component, Keys>::getBlendedValue(const void* values, const float* weights, int count,
                                                                  void* out) const
{
    // The sum is built in a local array, since it clears its output before reading the inputs.
    // This lets out overlap the values, and the final byte copy lets it be unaligned.
    float v[3];
    sceneNodeVectorExWeightedSum(values, weights, count, v);
    std::memcpy(out, v, 12);
}

template <class Target, int Component, EKeyType Keys>
void CSceneNodeVectorEx<Target, Component, Keys>::getAddedValue(const void* values, const float* weights, int count,
                                                                void* out) const
{
    // Adding is the same weighted sum as blending; the two differ just in the weights the caller
    // supplies.
    getBlendedValue(values, weights, count, out);
}

template <class Target, int Component, EKeyType Keys>
void CSceneNodeVectorEx<Target, Component, Keys>::getDeltaValue(const void* samples, int sampleCount, void* out) const
{
    float v[4][3];
    // Counts other than 4 are read as 2 samples, while getHandledDeltaValue reads counts other
    // than 2 as 4. Callers should pass exactly 2 or 4.
    const int n = sampleCount == 4 ? 4 : 2;
    for (int i = 0; i < n; ++i)
        loadVectorTrack(samples, i, v[i]);
    float r[3];
    // Four samples add two differences: x values 5, 2, 9, 7 give (5 - 2) + (9 - 7) = 5. With two
    // samples the result is the first minus the second.
    for (int c = 0; c < 3; ++c)
        r[c] = n == 4 ? ((v[0][c] - v[1][c]) + v[2][c]) - v[3][c] : v[0][c] - v[1][c];
    std::memcpy(out, r, 12);
}

template <class Target, int Component, EKeyType Keys>
void CSceneNodeVectorEx<Target, Component, Keys>::getHandledDeltaValue(const void* samples, int sampleCount,
                                                                       std::uint8_t handling, void* out) const
{
    float v[4][3];
    const int n = sampleCount == 2 ? 2 : 4;
    for (int i = 0; i < n; ++i)
        loadVectorTrack(samples, i, v[i]);
    float r[3];
    // The output is also an input here: components whose handling code is 2 or 3 keep what the
    // caller stored, so out must hold a valid vector beforehand.
    std::memcpy(r, out, 12);
    for (int c = 0; c < 3; ++c) {
        // Two bits per component, with x in the lowest pair. Code 0 takes a sample as it is, code
        // 1 takes the difference. For handling 0x24 the codes are 0, 1, 2: samples (5,5,5) and
        // (2,2,2) over an output of (1,1,1) give (5,3,1).
        switch ((handling >> (2 * c)) & 3) {
        // The undifferenced sample is the first of two, but the third of four.
        case 0: r[c] = n == 2 ? v[0][c] : v[2][c]; break;
        case 1: r[c] = n == 2 ? v[0][c] - v[1][c] : v[2][c] + v[0][c] - v[1][c] - v[3][c]; break;
        default: break;
        }
    }
    std::memcpy(out, r, 12);
}

template <class Target, int Component, EKeyType Keys>
bool CSceneNodeVectorEx<Target, Component, Keys>::applyBlendedValue(const void* values, const float* weights,
                                                                    int count, void* target,
                                                                    const CApplicatorInfo* info) const
{
    // The value goes through a local vector, and applyValue does the write to the node. The other
    // apply methods follow the same pattern.
    float v[3];
    getBlendedValue(values, weights, count, v);
    return applyValue(v, target, info);
}

template <class Target, int Component, EKeyType Keys>
bool CSceneNodeVectorEx<Target, Component, Keys>::applyAddedValue(const void* values, const float* weights, int count,
                                                                  void* target, const CApplicatorInfo* info) const
{
    float v[3];
    getAddedValue(values, weights, count, v);
    return applyValue(v, target, info);
}

template <class Target, int Component, EKeyType Keys>
void CSceneNodeVectorEx<Target, Component, Keys>::getKeyValue(const SAnimationAccessor& accessor, int key,
                                                              void* out) const
{
    float v[3];
    if (Component < 0) {
        const CTrackKeys keys(accessor, Keys, 3);
        for (std::uint32_t c = 0; c < 3; ++c)
            v[c] = keys.get(key, c);
    } else {
        const CTrackKeys keys(accessor, Keys, 1);
        // The defaults must be read before the key is stored, or they would overwrite it. With
        // defaults (1,2,3), Component 1 and a key of 7, the value is (1,7,3).
        readDefaults(accessor, v, 3);
        // Both branches are compiled for each Component, as this is an ordinary if. The test above
        // keeps a Component of -1 from being used as an index at run time.
        v[Component] = keys.get(key, 0);
    }
    std::memcpy(out, v, 12);
}

template <class Target, int Component, EKeyType Keys>
void CSceneNodeVectorEx<Target, Component, Keys>::getKeyBasedValue(const SAnimationAccessor& accessor, int key,
                                                                   int nextKey, float t, void* out) const
{
    float v[3];
    if (Component < 0) {
        const CTrackKeys keys(accessor, Keys, 3);
        for (std::uint32_t c = 0; c < 3; ++c) {
            const float a = keys.get(key, c);
            const float b = keys.get(nextKey, c);
            // This form gives exactly b at t = 1 for finite keys. With a = 2, b = 6 and t = 0.25
            // it is 1.5 + 1.5 = 3.
            const float first = (1.f - t) * a;
            v[c] = first + t * b;
        }
    } else {
        const CTrackKeys keys(accessor, Keys, 1);
        readDefaults(accessor, v, 3);
        const float a = keys.get(key, 0);
        const float b = keys.get(nextKey, 0);
        // The same interpolation in another form, 2 + 4 * 0.25 = 3 for those numbers. Rounding can
        // differ from the whole-vector branch, so exchanging the two may change the last bits of a
        // result.
        v[Component] = a + (b - a) * t;
    }
    std::memcpy(out, v, 12);
}

template <class Target, int Component, EKeyType Keys>
bool CSceneNodeVectorEx<Target, Component, Keys>::applyKeyBasedValue(const SAnimationAccessor& accessor, int key,
                                                                     int nextKey, float t, void* target,
                                                                     const CApplicatorInfo* info) const
{
    float v[3];
    getKeyBasedValue(accessor, key, nextKey, t, v);
    return applyValue(v, target, info);
}

template <class Target, int Component, EKeyType Keys>
bool CSceneNodeVectorEx<Target, Component, Keys>::applyKeyValue(const SAnimationAccessor& accessor, int key,
                                                                void* target, const CApplicatorInfo* info) const
{
    float v[3];
    getKeyValue(accessor, key, v);
    return applyValue(v, target, info);
}

template <class Target, int Component, EKeyType Keys>
bool CSceneNodeVectorEx<Target, Component, Keys>::applyValue(const void* value, void* target,
                                                             const CApplicatorInfo*) const
{
    float v[3];
    std::memcpy(v, value, 12);
    // The cast from void is unchecked, so the target must be a scene node. The applicator info is
    // not used.
    write(Target(), *static_cast<scene::ISceneNode*>(target), v);
    return true;
}

template <class Target, int Component, EKeyType Keys>
void CSceneNodeVectorEx<Target, Component, Keys>::getTargetValue(const void* target, void* out) const
{
    float v[3];
    read(Target(), *static_cast<const scene::ISceneNode*>(target), v);
    std::memcpy(out, v, 12);
}

// Instantiates four components times three key types, twelve classes per target. The member
// definitions are in this source file, so a combination left out here could fail to link when used
// elsewhere.
#define ARK_VECTOR_TRACKS(Target)                                                                                      \
    template class CSceneNodeVectorEx<Target, -1, EKeyType::Float>;                                                   \
    template class CSceneNodeVectorEx<Target, -1, EKeyType::Short>;                                                   \
    template class CSceneNodeVectorEx<Target, -1, EKeyType::Char>;                                                    \
    template class CSceneNodeVectorEx<Target, 0, EKeyType::Float>;                                                    \
    template class CSceneNodeVectorEx<Target, 0, EKeyType::Short>;                                                    \
    template class CSceneNodeVectorEx<Target, 0, EKeyType::Char>;                                                     \
    template class CSceneNodeVectorEx<Target, 1, EKeyType::Float>;                                                    \
    template class CSceneNodeVectorEx<Target, 1, EKeyType::Short>;                                                    \
    template class CSceneNodeVectorEx<Target, 1, EKeyType::Char>;                                                     \
    template class CSceneNodeVectorEx<Target, 2, EKeyType::Float>;                                                    \
    template class CSceneNodeVectorEx<Target, 2, EKeyType::Short>;                                                    \
    template class CSceneNodeVectorEx<Target, 2, EKeyType::Char>;
ARK_VECTOR_TRACKS(SSceneNodePosition)
ARK_VECTOR_TRACKS(SSceneNodeScale)
#undef ARK_VECTOR_TRACKS

namespace {

// Turns the runtime key type into a template argument. Key types other than Float and Short fall
// through to the Char version.
template <class Target, int Component>
const IAnimationTrackEx* byKeyType(EKeyType keys)
{
    switch (keys) {
    case EKeyType::Float: return &CSceneNodeVectorEx<Target, Component, EKeyType::Float>::getInstance();
    case EKeyType::Short: return &CSceneNodeVectorEx<Target, Component, EKeyType::Short>::getInstance();
    default: return &CSceneNodeVectorEx<Target, Component, EKeyType::Char>::getInstance();
    }
}

} // namespace

const IAnimationTrackEx* getSceneNodeVectorEx(std::uint32_t kind, EKeyType keys)
{
    // In each group the first kind is the whole vector and the next three are x, y and z, so kind
    // 12 is the y component of the scale. Kinds 5 to 9 give nullptr here and are answered by
    // getSceneNodeQuaternionEx, so a caller can try one lookup after the other.
    switch (kind) {
    case 1: return byKeyType<SSceneNodePosition, -1>(keys);
    case 2: return byKeyType<SSceneNodePosition, 0>(keys);
    case 3: return byKeyType<SSceneNodePosition, 1>(keys);
    case 4: return byKeyType<SSceneNodePosition, 2>(keys);
    case 10: return byKeyType<SSceneNodeScale, -1>(keys);
    case 11: return byKeyType<SSceneNodeScale, 0>(keys);
    case 12: return byKeyType<SSceneNodeScale, 1>(keys);
    case 13: return byKeyType<SSceneNodeScale, 2>(keys);
    default: return nullptr;
    }
}

} // namespace animation_track
} // namespace collada
} // namespace zanith
