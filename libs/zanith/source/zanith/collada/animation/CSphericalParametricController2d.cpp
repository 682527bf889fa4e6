/*
 * Maps a direction to blend weights by projecting it from the origin onto the eight face planes of
 * an octahedron. The face normals and tangents are built once at static initialisation, and the
 * two projection methods use them to pass between directions and plane coordinates. The weight
 * computation tries the faces in index order, takes the first triangle found, intersects the
 * direction with that triangle's own plane and hands the barycentric weights to the base class.
 */
#include "zanith/collada/animation/CSphericalParametricController2d.h"

#include "zanith/os/Printer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zanith {
namespace collada {

namespace {

using Vec = core::vector3d<float>;

// Face 5 is binary 101, so bits 4, 2 and 1 give the signs (+, -, +).
float sign(std::uint32_t face, std::uint32_t bit) { return (face & bit) ? 1.f : -1.f; }

std::array<Vec, CSphericalParametricController2d::FaceCount> makeNormals()
{
    std::array<Vec, CSphericalParametricController2d::FaceCount> out;
    for (std::uint32_t f = 0; f < out.size(); ++f)
        out[f] = Vec(sign(f, 4), sign(f, 2), sign(f, 1)).normalize();
    return out;
}

// The z component cancels the y component in the dot product with the face normal: sy - sy * sz *
// sz is 0 for signs of ±1. The tangent therefore lies in the face plane, and its cross product
// with the normal has unit length without another normalisation.
std::array<Vec, CSphericalParametricController2d::FaceCount> makeTangents()
{
    std::array<Vec, CSphericalParametricController2d::FaceCount> out;
    for (std::uint32_t f = 0; f < out.size(); ++f)
        out[f] = Vec(0, 1, -sign(f, 2) * sign(f, 1)).normalize();
    return out;
}

const std::array<Vec, CSphericalParametricController2d::FaceCount> Normals = makeNormals();
const std::array<Vec, CSphericalParametricController2d::FaceCount> Tangents = makeTangents();

// Keeps a zero vector as zero instead of dividing by its length. The weight computation relies on
// this: a flat triangle yields a zero normal, which its zero test then catches.
Vec normalised(Vec v)
{
    if (v.getLengthSQ() != 0)
        v.normalize();
    return v;
}

// Twice the signed area of the triangle spanned by the two vectors; swapping them flips the sign.
float cross2(float xu, float xv, float yu, float yv) { return xu * yv - xv * yu; }

} // namespace

// These tables copy from the constants above, so they must stay below them: objects in one source
// file are initialised in order of definition.
const Vec CSphericalParametricController2d::GridPlaneNormals[FaceCount] = {
    Normals[0], Normals[1], Normals[2], Normals[3], Normals[4], Normals[5], Normals[6], Normals[7]};
const Vec CSphericalParametricController2d::GridPlaneTangents[FaceCount] = {
    Tangents[0], Tangents[1], Tangents[2], Tangents[3], Tangents[4], Tangents[5], Tangents[6], Tangents[7]};
const Vec CSphericalParametricController2d::GridPlaneBitangents[FaceCount] = {
    Tangents[0].crossProduct(Normals[0]), Tangents[1].crossProduct(Normals[1]), Tangents[2].crossProduct(Normals[2]),
    Tangents[3].crossProduct(Normals[3]), Tangents[4].crossProduct(Normals[4]), Tangents[5].crossProduct(Normals[5]),
    Tangents[6].crossProduct(Normals[6]), Tangents[7].crossProduct(Normals[7])};

CSphericalParametricController2d::CSphericalParametricController2d(
    const CColladaDatabase& database, const res::SRecord& description,
    const boost::intrusive_ptr<IAnimationDictionary>& dictionary)
    : CParametricController2DBase(database, description, dictionary)
{
    // A larger count is only reported here; the search applies its own limit.
    const std::int32_t stored = getKindData().i32(36);
    if (isValid() && stored > static_cast<std::int32_t>(FaceCount))
        os::Printer::logf(2, "Spherical parametric controller %s stores %d face grids: only the first %u are searched",
                          getId().c_str(), stored, FaceCount);
}

core::vector2d<float> CSphericalParametricController2d::toControllerSpace(std::uint32_t grid,
                                                                          const Vec& parameter) const
{
    if (grid >= FaceCount)
        return core::vector2d<float>(0, 0);
    const Vec& n = GridPlaneNormals[grid];
    // Scales the parameter until it reaches the plane through n, then takes the offset from n. For
    // face 7, (1, 1, 1) lands on n itself and gives (0, 0). The length of the parameter cancels
    // out, and so does its sign, so an opposite direction gives the same point; a direction
    // perpendicular to n divides by zero.
    const Vec q = parameter * (1.f / parameter.dotProduct(n)) - n;
    return core::vector2d<float>(q.dotProduct(GridPlaneTangents[grid]), q.dotProduct(GridPlaneBitangents[grid]));
}

Vec CSphericalParametricController2d::fromControllerSpace(std::uint32_t grid, const core::vector2d<float>& point) const
{
    if (grid >= FaceCount)
        return Vec(0, 0, 0);
    return normalised(GridPlaneNormals[grid] + GridPlaneTangents[grid] * point.X +
                      GridPlaneBitangents[grid] * point.Y);
}

std::uint32_t CSphericalParametricController2d::computeWeights(const Vec& parameter, SClipWeight* out,
                                                               Vec* resolved) const
{
    // Set before the first exit, so the caller gets the direction back even when no weights
    // result.
    if (resolved)
        *resolved = parameter;
    // The tables hold eight faces: grids beyond them are never searched.
    const std::int32_t stored = getKindData().i32(36);
    const std::uint32_t faces = stored < 0 ? 0 : std::min<std::uint32_t>(static_cast<std::uint32_t>(stored), FaceCount);
    std::uint32_t triangle = NoTriangle;
    // The sign test skips faces pointing away, whose projection would mirror the direction through
    // the origin. On an edge shared by two faces the lower index is tried first.
    for (std::uint32_t f = 0; f < faces && triangle == NoTriangle; ++f)
        if (parameter.dotProduct(GridPlaneNormals[f]) > 0)
            triangle = findTriangle(f, parameter, nullptr);
    if (triangle == NoTriangle)
        return 0;
    const res::SRecord t = getTriangle(triangle);
    const Vec a(t.f32(8), t.f32(12), t.f32(16)), b(t.f32(20), t.f32(24), t.f32(28)), c(t.f32(32), t.f32(36), t.f32(40));
    const Vec e1 = normalised(b - a);
    const Vec n = normalised((c - a).crossProduct(e1));
    // e1 and e2 are perpendicular unit axes in the triangle's plane, so the area ratios below can
    // be taken in two dimensions.
    const Vec e2 = e1.crossProduct(n);
    // A direction along the triangle's plane (or a flat triangle) never meets it.
    const float towards = n.dotProduct(parameter);
    if (towards == 0)
        return 0;
    // Moves along the direction to the triangle's plane, where p and a have the same dot product
    // with n.
    const Vec p = parameter * (a.dotProduct(n) / towards);
    const float pu = p.dotProduct(e1), pv = p.dotProduct(e2);
    const float au = a.dotProduct(e1), av = a.dotProduct(e2);
    const float bu = b.dotProduct(e1), bv = b.dotProduct(e2);
    const float cu = c.dotProduct(e1), cv = c.dotProduct(e2);
    const float area = cross2(au - cu, av - cv, bu - cu, bv - cv);
    // Each weight is the area opposite its corner over the whole area. With corners (1,0,0),
    // (0,1,0), (0,0,1) and direction (1,1,2), p is (0.25, 0.25, 0.5) and the weights are 0.25,
    // 0.25 and 0.5.
    const float la = cross2(pu - cu, pv - cv, bu - cu, bv - cv) / area;
    const float lb = cross2(au - cu, av - cv, pu - cu, pv - cv) / area;
    // Catches a zero area or an overflow in the divisions; finite weights pass unclamped, even
    // negative ones.
    if (!std::isfinite(la) || !std::isfinite(lb) || !std::isfinite(1.f - la - lb))
        return 0;
    return evaluateTriangle(t, la, lb, 1.f - la - lb, out);
}

} // namespace collada
} // namespace zanith
