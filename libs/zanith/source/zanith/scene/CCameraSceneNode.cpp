/*
 * Turns a camera's position, target, up vector and lens values into the matrices and frustum used
 * for drawing. Lens setters only mark the projection dirty, and it is recomputed when next needed.
 * Registration rebuilds the view, the combined matrices, the frustum planes and the bounding box
 * in that order, each step using the one before. Rendering then hands projection and view to the
 * driver. A new position, target or up vector therefore reaches the view only at the next
 * updateViewAndFrustum.
 */
#include "zanith/scene/CCameraSceneNode.h"

#include "zanith/io/IAttributes.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ISceneNodeAnimator.h"
#include "zanith/video/IRenderTarget.h"
#include "zanith/video/IVideoDriver.h"

#include <cmath>

namespace zanith {
namespace scene {

namespace {
constexpr float DefaultAspectRatio = 1.3333334f;

// A zero vector comes back unchanged, which happens when the camera stands exactly on its target.
core::vector3df normalizedUnlessZero(core::vector3df v)
{
    if (v.getLengthSQ() != 0.0f)
        v.normalize();
    return v;
}

// A plane from a row combination of the view-projection matrix, turned to point
// out of the frustum and normalised; a zero normal is left as it is.
core::plane3df frustumPlane(float x, float y, float z, float d)
{
    core::plane3df plane(core::vector3df(x, y, z), d);
    const float lengthSQ = plane.Normal.getLengthSQ();
    if (lengthSQ > 0.0f) {
        // The row combinations are positive inside the frustum, so the negative scale makes inside
        // points negative. Normal (0, 0, -2) with D -2 becomes (0, 0, 1) with D 1, and a point at
        // z = -5 then evaluates to -4.
        const float scale = -1.0f / std::sqrt(lengthSQ);
        plane.Normal *= scale;
        plane.D *= scale;
    }
    return plane;
}

// Intersects the far plane with one top or bottom plane and one left or right plane, so those
// planes must be filled in beforehand.
core::vector3df farCorner(const SViewFrustum& frustum, int vertical, int horizontal)
{
    core::vector3df corner(0.0f, 0.0f, 0.0f);
    frustum.planes[SViewFrustum::VF_FAR_PLANE].getIntersectionWithPlanes(frustum.planes[vertical],
                                                                         frustum.planes[horizontal], corner);
    return corner;
}
} // namespace

CCameraSceneNode::CCameraSceneNode(std::int32_t id, const core::vector3df& position, const core::vector3df& target,
                                   bool infiniteFar)
    : ICameraSceneNode(id, position, core::vector3df(0.0f, 0.0f, 0.0f), core::vector3df(1.0f, 1.0f, 1.0f)),
      m_target(target), m_infiniteFar(infiniteFar)
{
}

// Clearing the dirty bit protects the supplied matrix from being recomputed. The protection ends
// with the next lens setter, which rebuilds the projection from the stored lens values; those are
// not derived from this matrix.
void CCameraSceneNode::setProjectionMatrix(const core::CMatrix4& projection, bool isOrthogonal)
{
    m_projection = projection;
    m_isOrthogonal = isOrthogonal;
    m_dirty &= ~ProjectionDirty;
}

const core::CMatrix4& CCameraSceneNode::getProjectionMatrix()
{
    if (m_dirty & ProjectionDirty)
        recalculateProjectionMatrix();
    return m_projection;
}

void CCameraSceneNode::setNearValue(float value)
{
    m_near = value;
    m_dirty |= ProjectionDirty;
}

void CCameraSceneNode::setFarValue(float value)
{
    m_far = value;
    m_dirty |= ProjectionDirty;
}

// The value lasts until the scene manager changes or attributes are loaded; both replace it with
// the render target's ratio.
void CCameraSceneNode::setAspectRatio(float value)
{
    m_aspect = value;
    m_dirty |= ProjectionDirty;
}

// The full vertical angle in radians; the projection uses the tangent of its half.
void CCameraSceneNode::setFOV(float value)
{
    m_fovy = value;
    m_dirty |= ProjectionDirty;
}

void CCameraSceneNode::setProjectionFlag(bool infiniteFar)
{
    m_infiniteFar = infiniteFar;
    m_dirty |= ProjectionDirty;
}

void CCameraSceneNode::setMagnification(float value)
{
    m_magnification = value;
    m_dirty |= ProjectionDirty;
}

void CCameraSceneNode::recalculateProjectionMatrix()
{
    core::CMatrix4& p = m_projection;
    // Elements not assigned below must be zero. In the perspective case this includes p[15], so
    // that w becomes -z.
    for (float& element : p.M)
        element = 0.0f;
    const float n = m_near;
    const float f = m_far;
    if (isOrthogonal()) {
        // Magnification is half the visible height: 10 with aspect 1.5 shows 20 units vertically
        // and 30 horizontally. Near and far must differ, or the depth terms divide by zero.
        const float m = m_magnification;
        p[0] = 2.0f / (2.0f * m * m_aspect);
        p[5] = 2.0f / (2.0f * m);
        p[10] = 2.0f / (n - f);
        p[14] = (f + n) / (n - f);
        p[15] = 1.0f;
    } else {
        // For the default angle 1.2566371 the tangent is about 0.7265, so p[5] is about 1.376 and,
        // at aspect 4/3, p[0] about 1.032.
        const double h = std::tan(static_cast<double>(m_fovy) * 0.5);
        p[5] = static_cast<float>(1.0 / h);
        p[0] = static_cast<float>((1.0 / h) / m_aspect);
        if (!m_infiniteFar) {
            // Maps z = -near to depth -1 and z = -far to 1 after the division by w; far must
            // differ from near.
            const float reciprocal = 1.0f / (f - n);
            p[10] = -(f + n) * reciprocal;
            p[11] = -1.0f;
            p[14] = (-2.0f * n * f) * reciprocal;
        } else {
            // The limits of the finite terms as far grows without bound; m_far is not used here.
            p[10] = -1.0f;
            p[11] = -1.0f;
            p[14] = -2.0f * n;
        }
    }
    m_dirty &= ~ProjectionDirty;
}

void CCameraSceneNode::updateViewAndFrustum()
{
    // Has to precede the product below, which would otherwise combine the new view with an
    // outdated projection.
    if (m_dirty & ProjectionDirty)
        recalculateProjectionMatrix();

    const core::vector3df position = getAbsolutePosition();
    const core::vector3df direction = normalizedUnlessZero(m_target - position);
    core::vector3df up = normalizedUnlessZero(m_upVector);
    const float dot = std::fabs(up.dotProduct(direction));
    // Parallel up and viewing directions would give a zero cross product. Looking straight down
    // with up (0, 1, 0), the dot is 1 and up becomes (0.5, 1, 0), which yields x = (0, 0, 1).
    if (dot >= 0.999999f && dot <= 1.000001f)
        up.X += 0.5f;

    // Points from the target back to the camera, so the view looks along negative z.
    const core::vector3df z = normalizedUnlessZero(position - m_target);
    const core::vector3df x = normalizedUnlessZero(up.crossProduct(z));
    const core::vector3df y = z.crossProduct(x);

    core::CMatrix4& v = m_view;
    // Each axis is spread over elements four apart, which makes the matrix the inverse of the
    // camera's rotation.
    v[0] = x.X;
    v[4] = x.Y;
    v[8] = x.Z;
    v[1] = y.X;
    v[5] = y.Y;
    v[9] = y.Z;
    v[2] = z.X;
    v[6] = z.Y;
    v[10] = z.Z;
    v[3] = v[7] = v[11] = 0.0f;
    // Moves the camera to the origin: from (0, 0, 10) looking at the world origin, v[14] is -10
    // and the target lands at z = -10.
    v[12] = -x.dotProduct(position);
    v[13] = -y.dotProduct(position);
    v[14] = -z.dotProduct(position);
    v[15] = 1.0f;

    m_viewProjection.setbyproduct(m_projection, m_view);
    // Keeps the forward matrix as the fallback when the product cannot be inverted.
    m_inverseViewProjection = m_viewProjection;
    core::CMatrix4 inverse;
    if (m_viewProjection.getInverse(inverse))
        m_inverseViewProjection = inverse;

    // Elements 3, 7, 11 and 15 produce w. Adding or subtracting the x, y or z elements gives the
    // planes where that coordinate equals -w or w. With an infinite far plane the far combination
    // cancels to a zero normal.
    const float* m = m_viewProjection.M;
    m_frustum.cameraPosition = position;
    m_frustum.planes[SViewFrustum::VF_FAR_PLANE] =
        frustumPlane(m[3] - m[2], m[7] - m[6], m[11] - m[10], m[15] - m[14]);
    m_frustum.planes[SViewFrustum::VF_NEAR_PLANE] =
        frustumPlane(m[3] + m[2], m[7] + m[6], m[11] + m[10], m[15] + m[14]);
    m_frustum.planes[SViewFrustum::VF_LEFT_PLANE] =
        frustumPlane(m[3] + m[0], m[7] + m[4], m[11] + m[8], m[15] + m[12]);
    m_frustum.planes[SViewFrustum::VF_RIGHT_PLANE] =
        frustumPlane(m[3] - m[0], m[7] - m[4], m[11] - m[8], m[15] - m[12]);
    m_frustum.planes[SViewFrustum::VF_BOTTOM_PLANE] =
        frustumPlane(m[3] + m[1], m[7] + m[5], m[11] + m[9], m[15] + m[13]);
    m_frustum.planes[SViewFrustum::VF_TOP_PLANE] =
        frustumPlane(m[3] - m[1], m[7] - m[5], m[11] - m[9], m[15] - m[13]);

    // Starts from the camera position rather than the near plane, then grows by the four far
    // corners.
    m_frustum.boundingBox.reset(position);
    m_frustum.boundingBox.addInternalPoint(farCorner(m_frustum, SViewFrustum::VF_TOP_PLANE, SViewFrustum::VF_LEFT_PLANE));
    m_frustum.boundingBox.addInternalPoint(farCorner(m_frustum, SViewFrustum::VF_TOP_PLANE, SViewFrustum::VF_RIGHT_PLANE));
    m_frustum.boundingBox.addInternalPoint(
        farCorner(m_frustum, SViewFrustum::VF_BOTTOM_PLANE, SViewFrustum::VF_LEFT_PLANE));
    m_frustum.boundingBox.addInternalPoint(
        farCorner(m_frustum, SViewFrustum::VF_BOTTOM_PLANE, SViewFrustum::VF_RIGHT_PLANE));
    // Nothing in this class clears this again, so it tells only that the frustum has been built at
    // least once.
    m_frustumValid = 1;
}

bool CCameraSceneNode::onRegisterSceneNode(std::uint32_t part)
{
    // Inactive cameras are refreshed too; only the active one is queued for rendering.
    updateViewAndFrustum();
    CSceneManager* sceneManager = getSceneManager();
    if (sceneManager && sceneManager->getActiveCamera() == this)
        sceneManager->getNodeRegisterer()->registerNodeForRendering(this, part, nullptr, 0, ERP_CAMERA, nullptr,
                                                                    INodeRegisterer::NodeRenderingLayer);
    return true;
}

void CCameraSceneNode::render(std::uint32_t)
{
    CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver = sceneManager ? sceneManager->getCurrentVideoDriver() : nullptr;
    if (!driver)
        return;
    // A setter may have run since registration. Only the projection catches up here; the combined
    // matrices and the frustum keep their registered state.
    if (m_dirty & ProjectionDirty)
        recalculateProjectionMatrix();
    driver->setTransform(video::ETS_PROJECTION, m_projection);
    driver->setTransform(video::ETS_VIEW, m_view);
}

bool CCameraSceneNode::onEvent(const brum::CoreEvent& event)
{
    if (!m_inputReceiverEnabled)
        return false;
    for (const boost::intrusive_ptr<ISceneNodeAnimator>& animator : getAnimators())
        if (animator->isEventReceiverEnabled() && animator->onEvent(event))
            return true;
    return false;
}

void CCameraSceneNode::remove()
{
    // The scene manager may hold the last reference.
    const Ptr self(this);
    CSceneManager* sceneManager = getSceneManager();
    // Done before the base removal so that the scene manager does not keep a removed node as its
    // active camera.
    if (sceneManager && sceneManager->getActiveCamera() == this)
        sceneManager->setActiveCamera(nullptr);
    ISceneNode::remove();
}

float CCameraSceneNode::getScreenAspectRatio() const
{
    CSceneManager* sceneManager = getSceneManager();
    video::IVideoDriver* driver = sceneManager ? sceneManager->getVideoDriver() : nullptr;
    video::IRenderTarget* target = driver ? driver->getCurrentRenderTarget() : nullptr;
    if (!target || target->getHeight() <= 0)
        return DefaultAspectRatio;
    // Converted before dividing, since integers would turn 1280 by 720 into 1 instead of about
    // 1.78.
    return static_cast<float>(target->getWidth()) / static_cast<float>(target->getHeight());
}

void CCameraSceneNode::onSceneManagerChanged()
{
    m_aspect = getScreenAspectRatio();
    m_dirty |= ProjectionDirty;
}

void CCameraSceneNode::serializeAttributes(io::IAttributes* out, const io::SAttributeReadWriteOptions* options) const
{
    if (!out)
        return;
    ISceneNode::serializeAttributes(out, options);
    // These names must match the ones read in deserializeAttributes.
    out->addVector3D("Target", m_target, false);
    out->addVector3D("UpVector", m_upVector, false);
    out->addFloat("Fovy", m_fovy, false);
    out->addFloat("Aspect", m_aspect, false);
    out->addFloat("ZNear", m_near, false);
    out->addFloat("ZFar", m_far, false);
}

void CCameraSceneNode::deserializeAttributes(io::IAttributes* in, const io::SAttributeReadWriteOptions* options)
{
    if (!in)
        return;
    ISceneNode::deserializeAttributes(in, options);
    m_target = in->getVector3D("Target");
    m_upVector = in->getVector3D("UpVector");
    m_fovy = in->getFloat("Fovy");
    // The stored aspect is not read back; the ratio follows the render target in use at load time.
    m_aspect = getScreenAspectRatio();
    m_near = in->getFloat("ZNear");
    m_far = in->getFloat("ZFar");
    m_dirty |= ProjectionDirty;
}

} // namespace scene
} // namespace zanith
