/*
 * Blends vertex attributes by weighted joint matrices on the CPU. The matrix functions build the
 * palette, and skinVertices() narrows the requested variant to the streams present and runs the
 * matching instance of skin(). That clears the destination range and then adds contributions joint
 * by joint, so a vertex is finished only after the last list. Palette matrix k is applied to list
 * k, so both must be in the same joint order.
 */
#include "zanith/collada/animation/SkinVertices.h"

#include <algorithm>
#include <cstring>

namespace zanith {
namespace collada {
namespace detail {

namespace {

// Copied to and from vertex data as raw bytes, so it must stay exactly three packed floats.
struct SFloat3
{
    float x, y, z;
};

inline SFloat3 load(const std::uint8_t* p)
{
    SFloat3 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void store(std::uint8_t* p, const SFloat3& v) { std::memcpy(p, &v, sizeof v); }

// destination += (M·x + t)·w, rows in order, each sum left to right.
template <bool Translate>
inline void accumulate(std::uint8_t* destination, const float* m, const SFloat3& x, float w)
{
    // Elements are stored column by column: m[0] to m[2] are the first column, m[12] to m[14] the
    // translation.
    float rx = m[0] * x.x + m[4] * x.y + m[8] * x.z;
    float ry = m[1] * x.x + m[5] * x.y + m[9] * x.z;
    float rz = m[2] * x.x + m[6] * x.y + m[10] * x.z;
    // The translation is added before weighting, so it is blended too: offsets 4 and 8 with
    // weights 0.75 and 0.25 give 3 + 2 = 5.
    if (Translate) {
        rx = rx + m[12];
        ry = ry + m[13];
        rz = rz + m[14];
    }
    SFloat3 d = load(destination);
    d.x = d.x + rx * w;
    d.y = d.y + ry * w;
    d.z = d.z + rz * w;
    store(destination, d);
}

// Writes 12 bytes per vertex and steps by the stride, so other attributes interleaved in the same
// buffer keep their values.
void zero(const SSkinStream& s, std::uint32_t first, std::uint32_t end)
{
    static constexpr SFloat3 Zero{0.f, 0.f, 0.f};
    for (std::uint32_t i = first; i < end; ++i)
        store(s.Data + std::size_t(i) * s.Stride, Zero);
}

template <E_SKIN_VARIANT Variant>
std::uint32_t skin(const SSkinStreams& src, const SSkinStreams& dst, std::uint32_t first, std::uint32_t end,
                   const core::CMatrix4* palette, const SSkinJointList* lists, std::uint32_t listCount)
{
    constexpr bool Normals = Variant != ESV_POSITIONS;
    constexpr bool Tangents = Variant == ESV_FULL;
    // accumulate() only adds, so old contents must go first. A vertex without influences therefore
    // ends at zero, and the destination must not share storage with the source, which this would
    // wipe.
    zero(dst.Position, first, end);
    if (Normals)
        zero(dst.Normal, first, end);
    if (Tangents) {
        zero(dst.Tangent, first, end);
        zero(dst.Binormal, first, end);
    }
    // Influence indices count from first. With first = 100 and end = 150 the span is 50: index 49
    // reaches vertex 149, index 50 is skipped. Needs end > first, which skinVertices() ensures.
    const std::uint32_t span = end - first;
    std::uint32_t skipped = 0;
    for (std::uint32_t k = 0; k < listCount; ++k) {
        const float* m = palette[k].M;
        const std::uint8_t* influence = lists[k].Influences;
        for (std::uint32_t n = lists[k].Count; n; --n, influence += SkinInfluenceSize) {
            float w;
            std::uint16_t v;
            std::memcpy(&w, influence, 4);
            std::memcpy(&v, influence + 4, 2);
            if (v >= span) {
                ++skipped;
                continue;
            }
            // Widened before the multiplication by the stride, so byte offsets are not cut to 32
            // bits.
            const std::size_t i = std::size_t(first) + v;
            accumulate<true>(dst.Position.Data + i * dst.Position.Stride, m,
                             load(src.Position.Data + i * src.Position.Stride), w);
            // Directions take only the 3x3 part; a joint's position must not shift them.
            if (Normals)
                accumulate<false>(dst.Normal.Data + i * dst.Normal.Stride, m,
                                  load(src.Normal.Data + i * src.Normal.Stride), w);
            if (Tangents) {
                accumulate<false>(dst.Tangent.Data + i * dst.Tangent.Stride, m,
                                  load(src.Tangent.Data + i * src.Tangent.Stride), w);
                accumulate<false>(dst.Binormal.Data + i * dst.Binormal.Stride, m,
                                  load(src.Binormal.Data + i * src.Binormal.Stride), w);
            }
        }
    }
    return skipped;
}

} // namespace

void computeSkinningMatrix(const core::CMatrix4* joint, const core::CMatrix4& inverseBind, core::CMatrix4& out)
{
    // Local copies: the compiler need not reload the inputs after each store
    // into a matrix that might overlap them.
    float j[16], b[16], p[16];
    // A null joint becomes the identity, which leaves the inverse bind matrix's affine part as the
    // result.
    std::memcpy(j, (joint ? *joint : core::IdentityMatrix).M, sizeof j);
    std::memcpy(b, inverseBind.M, sizeof b);
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            p[4 * c + r] = j[r] * b[4 * c] + j[4 + r] * b[4 * c + 1] + j[8 + r] * b[4 * c + 2];
    // Takes the last row of b as (0, 0, 0, 1), so the joint's own translation is added unscaled.
    for (int r = 0; r < 3; ++r)
        p[12 + r] = j[r] * b[12] + j[4 + r] * b[13] + j[8 + r] * b[14] + j[12 + r];
    p[3] = p[7] = p[11] = 0.f;
    p[15] = 1.f;
    std::memcpy(out.M, p, sizeof p);
}

void computeSkinningMatrices(const core::CMatrix4* const* joints, const core::CMatrix4* inverseBinds,
                             std::uint32_t count, core::CMatrix4* out)
{
    for (std::uint32_t u = 0; u < count; ++u)
        computeSkinningMatrix(joints[u], inverseBinds[u], out[u]);
}

E_SKIN_VARIANT chooseSkinVariant(const SSkinStreams& source, const SSkinStreams& destination)
{
    // Normals are a condition of the full variant as well: tangents and binormals without normals
    // still give positions only.
    const bool normals = source.Normal.Data && destination.Normal.Data;
    if (normals && source.Tangent.Data && destination.Tangent.Data && source.Binormal.Data &&
        destination.Binormal.Data)
        return ESV_FULL;
    return normals ? ESV_POSITIONS_NORMALS : ESV_POSITIONS;
}

std::uint32_t skinVertices(E_SKIN_VARIANT variant, const SSkinStreams& source, const SSkinStreams& destination,
                           std::uint32_t first, std::uint32_t end, const core::CMatrix4* palette,
                           std::uint32_t paletteCount, const SSkinJointList* lists, std::uint32_t listCount)
{
    // Leaves the destination untouched, unlike a call with no lists, which zeroes the range.
    if (end <= first || !source.Position.Data || !destination.Position.Data)
        return 0;
    // A buffer's lists beyond the skin's joints have no palette matrix.
    listCount = std::min(listCount, paletteCount);
    // A variant is only as wide as the streams that take part.
    const E_SKIN_VARIANT possible = chooseSkinVariant(source, destination);
    // A higher value means fewer attributes, so the larger one wins: ESV_FULL (0) asked for with
    // normals but no tangents becomes 1, while ESV_POSITIONS (2) stays 2 even if all streams are
    // there.
    if (possible > variant)
        variant = possible;
    switch (variant) {
    case ESV_FULL:
        return skin<ESV_FULL>(source, destination, first, end, palette, lists, listCount);
    case ESV_POSITIONS_NORMALS:
        return skin<ESV_POSITIONS_NORMALS>(source, destination, first, end, palette, lists, listCount);
    default:
        return skin<ESV_POSITIONS>(source, destination, first, end, palette, lists, listCount);
    }
}

} // namespace detail
} // namespace collada
} // namespace zanith
