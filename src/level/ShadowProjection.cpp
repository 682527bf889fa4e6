// The shadow map's light-space perspective projection, fitted to the corners
// of the shadow casters that the view can see.

#include "level/ShadowProjection.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "level/CustomSceneManager.h"

using zanith::core::CMatrix4;
using zanith::core::vector3df;

namespace {

// A view along the light has no light-free view direction (sin gamma 0) and
// would give an infinite optimal near distance: the angle is bounded below.
constexpr float kMinSinGamma = 1e-3f;
// Points at or behind the projection centre are held just in front of it,
// and image or depth spans that collapse are widened, so that the projection
// stays finite.
constexpr float kMinW = 1e-6f;
constexpr float kMinSpan = 1e-3f;

float Widened(float span)
{
    if (std::fabs(span) >= kMinSpan)
        return span;
    return span < 0.0f ? -kMinSpan : kMinSpan;
}

// The view matrix of a basis (a, b, c) placed at origin: p maps to
// (a·(p - o), b·(p - o), c·(p - o)).
CMatrix4 BasisView(const vector3df& a, const vector3df& b, const vector3df& c, const vector3df& origin)
{
    CMatrix4 m(CMatrix4::EM4CONST_ZERO);
    m[0] = a.X;
    m[4] = a.Y;
    m[8] = a.Z;
    m[1] = b.X;
    m[5] = b.Y;
    m[9] = b.Z;
    m[2] = c.X;
    m[6] = c.Y;
    m[10] = c.Z;
    m[12] = -a.dotProduct(origin);
    m[13] = -b.dotProduct(origin);
    m[14] = -c.dotProduct(origin);
    m[15] = 1.0f;
    return m;
}

} // namespace

void ComputeTransformedBounds(zanith::core::aabbox3df& out, const CMatrix4& m, const std::vector<vector3df>& points,
                              bool perspective)
{
    bool first = true;
    for (const vector3df& p : points) {
        vector3df q = m.transformVect(p);
        if (perspective) {
            const float w = p.X * m[3] + p.Y * m[7] + p.Z * m[11] + m[15];
            if (w != 0.0f)
                q = q / w;
        }
        if (first)
            out.reset(q);
        else
            out.addInternalPoint(q);
        first = false;
    }
}

void CustomSceneManager::ComputeShadowProjection(zanith::scene::ICameraSceneNode* camera, const vector3df& lightDir,
                                                 const std::vector<vector3df>& points, float extra, CMatrix4& out,
                                                 float& nearOut, float& farOut, vector3df& eye)
{
    CMatrix4 view = camera->getViewMatrix();
    CMatrix4 inverse;
    if (view.getInverse(inverse))
        view = inverse;
    const vector3df e = camera->getAbsolutePosition();
    vector3df v = -vector3df(view[8], view[9], view[10]);
    v.normalize();

    const vector3df l = -lightDir;
    const float ll = l.dotProduct(l);
    vector3df up = ll > 0.0f ? v - l * (v.dotProduct(l) / ll) : v;
    if (up.dotProduct(v) > 0.0f)
        up = -up;
    // Looking straight along the light leaves no up direction: any direction
    // across the light will do.
    if (up.getLengthSQ() < 1e-12f)
        up = std::fabs(l.X) < 0.9f ? l.crossProduct(vector3df(1, 0, 0)) : l.crossProduct(vector3df(0, 0, 1));
    up.normalize();
    const vector3df x = l.crossProduct(up);
    const CMatrix4 lightView = BasisView(x, l, up, e);

    zanith::core::aabbox3df bounds;
    ComputeTransformedBounds(bounds, lightView, points, false);

    const float n = camera->getNearValue();
    const float f = camera->getFarValue();
    const float vl = v.dotProduct(lightDir);
    const float sinGamma = std::max(std::sqrt(std::max(0.0f, 1.0f - vl * vl)), kMinSinGamma);
    const float nOpt = (n + std::sqrt(std::max(0.0f, n * f))) / sinGamma;

    const vector3df nearCentre = e + v * n;
    const vector3df lightSpace(x.dotProduct(nearCentre) + lightView[12], l.dotProduct(nearCentre) + lightView[13],
                               bounds.MaxEdge.Z + nOpt + extra);
    CMatrix4 lightInverse = lightView;
    lightView.getInverse(lightInverse);
    const vector3df centre = lightInverse.transformVect(lightSpace);
    eye = centre;

    // The light direction itself: the centre can lie far out (a view close
    // to the light's line), where going through it would lose the
    // direction's precision and the basis its right angles.
    const vector3df forward = l;
    vector3df right = forward.crossProduct(up);
    right.normalize();
    const vector3df up2 = forward.crossProduct(right);
    const CMatrix4 view2 = BasisView(right, up2, forward, centre);

    const float d = nOpt + extra;
    float maxW = 0.0f;
    float minSx = FLT_MAX, maxSx = -FLT_MAX, minSz = FLT_MAX, maxSz = -FLT_MAX;
    for (const vector3df& p : points) {
        const float w = std::max(up2.dotProduct(p) + view2[13], kMinW);
        const float sx = (right.dotProduct(p) + view2[12]) * d / w;
        const float sz = (forward.dotProduct(p) + view2[14]) * d / w;
        maxW = std::max(maxW, w);
        minSx = std::min(minSx, sx);
        maxSx = std::max(maxSx, sx);
        minSz = std::min(minSz, sz);
        maxSz = std::max(maxSz, sz);
    }
    // Without points the image ranges are the unit square around the axis.
    if (points.empty())
        minSx = maxSx = minSz = maxSz = 0.0f;
    const float farP = maxW + 5.0f;
    const float nearP = d - 1.0f;
    const float left = minSx - 1.0f, rightEdge = maxSx + 1.0f;
    const float bottom = minSz - 1.0f, top = maxSz + 1.0f;
    const float k = -2.0f * nearP;
    const float width = Widened(rightEdge - left);
    const float height = Widened(top - bottom);
    const float depth = Widened(farP - nearP);

    CMatrix4 projection(CMatrix4::EM4CONST_ZERO);
    projection[0] = k / width;
    projection[4] = (rightEdge + left) / width;
    projection[5] = (farP + nearP) / depth;
    projection[6] = (top + bottom) / height;
    projection[7] = 1.0f;
    projection[10] = k / height;
    projection[13] = farP * k / depth;

    out.setbyproduct(projection, view2);
    nearOut = nearP;
    farOut = farP;
}
