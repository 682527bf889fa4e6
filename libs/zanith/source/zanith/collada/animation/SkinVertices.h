#pragma once

#include "zanith/core/CMatrix4.h"

#include <cstdint>

namespace zanith {
namespace collada {
namespace detail {

// The skinning matrix of one joint, J·B for the joint's absolute
// transformation J and its inverse bind matrix B, both affine: the 3x3 part
// is J's 3x3 part times B's, the translation is B's translation turned by J's
// 3x3 part plus J's translation, and the last row is (0, 0, 0, 1). A joint
// that was not found (null) counts as the identity. Single precision, sums
// taken in index order.
void computeSkinningMatrix(const core::CMatrix4* joint, const core::CMatrix4& inverseBind, core::CMatrix4& out);
// The same for count joints; out must not overlap the inputs.
void computeSkinningMatrices(const core::CMatrix4* const* joints, const core::CMatrix4* inverseBinds,
                             std::uint32_t count, core::CMatrix4* out);

// Bytes of one influence in the skin's per-buffer lists: f32 weight, u16
// vertex index relative to the buffer's first vertex, two unused bytes.
constexpr std::uint32_t SkinInfluenceSize = 8;

// The influences of one palette matrix: Count records of SkinInfluenceSize
// bytes, read byte-wise (the data need not be aligned).
struct SSkinJointList
{
    const std::uint8_t* Influences = nullptr;
    std::uint32_t Count = 0;
};

// One attribute as three floats per vertex: vertex i at Data + i · Stride.
// Null data means the attribute does not take part.
struct SSkinStream
{
    std::uint8_t* Data = nullptr;
    std::uint32_t Stride = 0;
};

struct SSkinStreams
{
    SSkinStream Position;
    SSkinStream Normal;
    SSkinStream Tangent;
    SSkinStream Binormal;
};

// Which attributes a pass blends.
enum E_SKIN_VARIANT : std::uint8_t
{
    // Positions, normals, tangents and binormals.
    ESV_FULL = 0,
    // Positions and normals.
    ESV_POSITIONS_NORMALS = 1,
    // Positions only.
    ESV_POSITIONS = 2
};

// The variant the streams taking part allow: all four on both sides, else
// positions and normals on both sides, else positions.
E_SKIN_VARIANT chooseSkinVariant(const SSkinStreams& source, const SSkinStreams& destination);

// Zeroes the variant's destination attributes of vertices [first, end), then
// for each joint list k (at most paletteCount of them) and each of its
// influences (w, v), for vertex first + v: position += (P·p)·w with P =
// palette[k], translation included; normal, tangent and binormal += (R·x)·w
// with R the 3x3 part of P. Nothing is normalised. Influences whose vertex
// lies at or past end are skipped; answers how many were.
std::uint32_t skinVertices(E_SKIN_VARIANT variant, const SSkinStreams& source, const SSkinStreams& destination,
                           std::uint32_t first, std::uint32_t end, const core::CMatrix4* palette,
                           std::uint32_t paletteCount, const SSkinJointList* lists, std::uint32_t listCount);

} // namespace detail
} // namespace collada
} // namespace zanith
