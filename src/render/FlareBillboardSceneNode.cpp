/*
 * Drives a flare's brightness and size frame by frame. onAnimate refreshes the positions, has
 * UpdateVisibility combine the screen-edge fade with the occlusion result, and scales
 * distance-based targets by that visibility. The displayed brightness and size then approach their
 * targets at limited rates, so a sudden change of occlusion shows as a gradual fade. Between
 * frames TestOcclusion keeps its last answer in m_occluded and the blocking triangle in
 * m_cachedTriangle.
 */
#include "render/FlareBillboardSceneNode.h"

#include <algorithm>
#include <cmath>

#include "level/SceneObject.h"
#include "render/SegmentIntersectsTriangle.h"
#include "services/GameServices.h"
#include "tymp_fixed_point.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICameraSceneNode.h"
#include "zanith/video/SColor.h"

namespace {

using zanith::core::vector3df;

// Moves value towards target by at most step, never past it.
float Approach(float value, float target, float step)
{
    // With value 0.95, target 1 and step 0.1 the remaining 0.05 is within the step, so the result
    // is exactly 1.
    if (std::fabs(target - value) <= step)
        return target;
    return value < target ? value + step : value - step;
}

// A fade value clamped to [0, 1], not-a-number counting as 0.
float FlareBillboardSceneNodeClamp01(float value)
{
    return value >= 0.0f ? std::min(value, 1.0f) : 0.0f;
}

} // namespace

FlareBillboardSceneNode::FlareBillboardSceneNode(const zanith::collada::CColladaDatabase& database,
                                                 const zanith::res::SRecord& record, bool sun)
    : CBillboardSceneNode(database, record), m_frameCount(s_frameCountInit++), m_sun(sun)
{
    clearFlagBits(zanith::scene::ESNF_SKIP_WHILE_HIDDEN);
}

float FlareBillboardSceneNode::SmoothLerp(float a, float b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    // The weight is flat at both ends: t = 0.25 gives 0.0625 * 2.5 = 0.15625 instead of 0.25.
    return a + (b - a) * t * t * (3.0f - 2.0f * t);
}

float FlareBillboardSceneNode::ComputeEdgeFade() const
{
    zanith::scene::CSceneManager* scene = getSceneManager();
    zanith::scene::ICameraSceneNode* camera = scene ? scene->getActiveCamera() : nullptr;
    if (!camera)
        return 0.0f;
    zanith::core::CMatrix4 m;
    m.setbyproduct(camera->getProjectionMatrix(), camera->getViewMatrix());
    const vector3df p = getAbsolutePosition();
    const float x = p.X * m.M[0] + p.Y * m.M[4] + p.Z * m.M[8] + m.M[12];
    const float y = p.X * m.M[1] + p.Y * m.M[5] + p.Z * m.M[9] + m.M[13];
    const float z = p.X * m.M[2] + p.Y * m.M[6] + p.Z * m.M[10] + m.M[14];
    const float w = p.X * m.M[3] + p.Y * m.M[7] + p.Z * m.M[11] + m.M[15];
    // An x / w or y / w that is not a number can get past this test; the clamps below turn it into
    // 0.
    if (z / w >= 1.0f)
        return 0.0f;
    const float inner = 1.0f - m_edgeMargin;
    // With a margin of 0.1, inner is 0.9: a distance of 0.95 from the centre gives 1 + 0.05 / -0.1
    // = 0.5. The margin is the divisor, so it has to stay above 0.
    const float fx = FlareBillboardSceneNodeClamp01(1.0f + (std::fabs(x / w) - inner) / (inner - 1.0f));
    const float fy = FlareBillboardSceneNodeClamp01(1.0f + (std::fabs(y / w) - inner) / (inner - 1.0f));
    return fx * fy;
}

vector3df FlareBillboardSceneNode::CameraPosition() const
{
    zanith::scene::CSceneManager* scene = getSceneManager();
    zanith::scene::ICameraSceneNode* camera = scene ? scene->getActiveCamera() : nullptr;
    return camera ? camera->getAbsolutePosition() : vector3df();
}

bool FlareBillboardSceneNode::HasRayCaster()
{
    const GameServices* services = GameServices::Get();
    return services && services->HasWorld();
}

RayCastResult FlareBillboardSceneNode::CastRay(const float from[3], const float vector[3])
{
    RayCastResult hit;
    if (const GameServices* services = GameServices::Get())
        services->CastRay(from, vector, kOcclusionFilter, hit);
    return hit;
}

float FlareBillboardSceneNode::TestOcclusion()
{
    if (!HasRayCaster())
        return 1.0f;
    const vector3df eye = CameraPosition();
    vector3df direction = getAbsolutePosition() - eye;
    // For the sun only the direction of the pivot counts. The ray of any other flare ends at the
    // flare itself, so things behind it cannot hide it.
    if (m_sun)
        direction = direction.normalize() * kSunRayLength;

    // The count advances only on calls that get this far. A flare starting at 5 answers from
    // m_occluded for 5, 6 and 7 and tests at 8.
    if (m_frameCount++ % kOcclusionPeriod != 0)
        return m_occluded ? 0.0f : 1.0f;

    const float from[3] = {eye.X, eye.Y, eye.Z};
    const float vector[3] = {direction.X, direction.Y, direction.Z};
    const float to[3] = {eye.X + direction.X, eye.Y + direction.Y, eye.Z + direction.Z};
    float point[3];
    // A miss on the remembered triangle proves nothing, as something else may stand in the way, so
    // the full ray cast follows.
    if (SegmentIntersectsTriangle(m_cachedTriangle, from, to, point)) {
        m_occluded = true;
        return 0.0f;
    }
    const RayCastResult hit = CastRay(from, vector);
    // A distance that is not a number also counts as a free view. The triangle is zeroed so that
    // later tests do not try a blocker that is gone.
    if (!(hit.distance > 0.0f)) {
        std::fill(std::begin(m_cachedTriangle), std::end(m_cachedTriangle), 0.0f);
        m_occluded = false;
        return 1.0f;
    }
    std::copy(std::begin(hit.triangle), std::end(hit.triangle), std::begin(m_cachedTriangle));
    m_occluded = true;
    return 0.0f;
}

void FlareBillboardSceneNode::UpdateVisibility()
{
    const float fade = ComputeEdgeFade();
    // While the fade is 0, TestOcclusion is not called: its frame count stands still and its last
    // answer is kept.
    m_visibility = fade > 0.0f ? fade * TestOcclusion() : 0.0f;
}

void FlareBillboardSceneNode::onAnimate(float dtMs)
{
    // The edge fade, the ray and the distance below read the absolute position, so it is refreshed
    // first.
    SceneObject::RefreshAbsolutePositions(this);
    UpdateVisibility();

    const float d = CameraPosition().getDistanceFrom(getAbsolutePosition());
    const float distanceBrightness =
        SmoothLerp(m_brightnessFar, m_brightnessNear,
                   (d - m_brightnessFarDistance) / (m_brightnessNearDistance - m_brightnessFarDistance));
    // At the default settings a distance of 1250 gives t = 750 / 1500 = 0.5 and a size of 1.5.
    const float distanceSize =
        SmoothLerp(m_sizeNear, m_sizeFar, (d - m_sizeNearDistance) / (m_sizeFarDistance - m_sizeNearDistance));
    m_targetBrightness =
        distanceBrightness * (m_hiddenBrightnessFactor + (1.0f - m_hiddenBrightnessFactor) * m_visibility);
    // With a hidden factor of 0.5, a visibility of 0.5 leaves 0.75 of the distance size.
    m_targetSize = distanceSize * (m_hiddenSizeFactor + (1.0f - m_hiddenSizeFactor) * m_visibility);

    // Rates are per second and dtMs is in milliseconds: rate 8 over 16 ms allows a step of 0.128.
    m_brightness = Approach(m_brightness, m_targetBrightness, 0.001f * m_brightnessRate * dtMs);
    m_size = Approach(m_size, m_targetSize, 0.001f * m_sizeRate * dtMs);

    SceneObject::DisableLighting(this);
    setScale(vector3df(m_size, m_size, m_size));
    // A brightness that is not a number (from a position that is not one)
    // writes black rather than an undefined conversion.
    const std::uint32_t grey = tymp::fixed::ToUInt(m_brightness * 255.0f) & 0xFFu;
    SceneObject::SetVertexColor(this, zanith::video::SColor(grey, grey, grey, 255).color);

    // Tests the approached values, not the targets, so a flare that fades out stays shown until
    // its brightness has come down to 0.
    const bool shown = m_brightness > 0.0f && m_size > 0.0f;
    for (zanith::scene::ISceneNode& child : getChildren())
        child.setVisible(shown);
}
