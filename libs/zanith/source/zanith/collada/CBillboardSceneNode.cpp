/*
 * Turns a node towards the active camera by building its absolute transformation from the parent's
 * pivot, the parent's rotation and scale, and a facing computed from the axes in the billboard
 * block. Each update marks the transformed box dirty, and the next request for that box places the
 * local one under the parent alone. The local box is widened beforehand, since the facing never
 * reaches it.
 */
#include "zanith/collada/CBillboardSceneNode.h"

#include "zanith/core/quaternion.h"
#include "zanith/os/Printer.h"
#include "zanith/scene/CSceneManager.h"
#include "zanith/scene/ICameraSceneNode.h"

#include <algorithm>
#include <cmath>

namespace zanith {
namespace collada {

namespace {

// Taken by value, so the caller's vector keeps its length.
core::vector3df normalized(core::vector3df v)
{
    return v.normalize();
}

// The matrix whose first three columns are a, b and c (no translation), so
// that it takes the unit axes to them.
core::CMatrix4 frameMatrix(const core::vector3df& a, const core::vector3df& b, const core::vector3df& c)
{
    core::CMatrix4 m;
    const core::vector3df* axes[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k) {
        m.M[4 * k] = axes[k]->X;
        m.M[4 * k + 1] = axes[k]->Y;
        m.M[4 * k + 2] = axes[k]->Z;
    }
    return m;
}

} // namespace

CBillboardSceneNode::CBillboardSceneNode(const CColladaDatabase& database, const res::SRecord& record)
    : CSceneNode(database, record)
{
}

res::SRecord CBillboardSceneNode::block() const
{
    const res::SRecord& record = getRecord();
    return record ? record.relative(76, BlockSize) : res::SRecord();
}

std::int32_t CBillboardSceneNode::getOrientationMode() const
{
    const res::SRecord b = block();
    return b ? b.i32(0) : 0;
}

std::int32_t CBillboardSceneNode::getFacingReference() const
{
    const res::SRecord b = block();
    return b ? b.i32(4) : 0;
}

// The offset is that of the first of three consecutive floats: 8 reads the front axis from 8, 12
// and 16. Without a block the vector is zero.
core::vector3df CBillboardSceneNode::blockVector(std::uint32_t offset) const
{
    const res::SRecord b = block();
    return b ? core::vector3df(b.f32(offset), b.f32(offset + 4), b.f32(offset + 8)) : core::vector3df(0, 0, 0);
}

void CBillboardSceneNode::computeBoundingBox()
{
    CSceneNode::computeBoundingBox();
    core::aabbox3df box = getBoundingBox(0);
    // The facing turns about the node's origin, so the radius is measured from there: edges (-1,
    // -2, -2) and (2, 3, 6) have lengths 3 and 7 and give 7.
    const float radius = std::max(box.MinEdge.getLength(), box.MaxEdge.getLength());

    const core::vector3df up = blockVector(20);
    // Turning about a main axis leaves the extent along it unchanged, so that axis keeps its
    // bounds. The comparison is exact: an up axis of (0, -1, 0) matches none and all three axes
    // are widened.
    int keep = -1;
    if (getOrientationMode() == 2) {
        if (up == core::vector3df(1, 0, 0))
            keep = 0;
        else if (up == core::vector3df(0, 1, 0))
            keep = 1;
        else if (up == core::vector3df(0, 0, 1))
            keep = 2;
    }
    // Indexing from X relies on X, Y and Z lying one after another in the vector.
    float* lo = &box.MinEdge.X;
    float* hi = &box.MaxEdge.X;
    for (int axis = 0; axis < 3; ++axis) {
        if (axis == keep)
            continue;
        lo[axis] = -radius;
        hi[axis] = radius;
    }
    setBoundingBox(box);
}

const core::aabbox3df& CBillboardSceneNode::getTransformedBoundingBox(std::uint32_t part)
{
    if (getFlags() & scene::ESNF_BOX_DIRTY) {
        const core::CMatrix4& parent = getParent() ? getParent()->getAbsoluteTransformation() : core::IdentityMatrix;
        storeTransformedBoundingBox(parent.transformBox(getBoundingBox(part)));
        clearFlagBits(scene::ESNF_BOX_DIRTY);
    }
    return ISceneNode::getTransformedBoundingBox(part);
}

bool CBillboardSceneNode::updateAbsolutePosition()
{
    // With no camera to face, the node is placed like an ordinary scene node.
    scene::ICameraSceneNode* camera = getSceneManager() ? getSceneManager()->getActiveCamera() : nullptr;
    if (!camera)
        return ISceneNode::updateAbsolutePosition();

    const core::CMatrix4& parent = getParent() ? getParent()->getAbsoluteTransformation() : core::IdentityMatrix;
    const core::vector3df pivot = parent.getTranslation();
    const core::vector3df eye = camera->getAbsolutePosition();
    // The camera's axes lie across the view matrix's groups of four, hence the step of 4 between
    // components.
    const float* view = camera->getViewMatrix().M;
    const core::vector3df cameraRight(view[0], view[4], view[8]);
    const core::vector3df cameraUp(view[1], view[5], view[9]);
    const core::vector3df cameraView(view[2], view[6], view[10]);

    const core::vector3df front = normalized(parent.rotateVect(blockVector(8)));
    const core::vector3df up = normalized(parent.rotateVect(blockVector(20)));
    const core::vector3df right = normalized(up.crossProduct(front));
    // The block's axes need not be perpendicular. Front is kept and up is rebuilt: front (0, 0, 1)
    // with up (0, 0.7, 0.7) gives right (1, 0, 0) and frameUp (0, 1, 0).
    const core::vector3df frameUp = normalized(front.crossProduct(right));
    const bool cameraAxes = getFacingReference() == 2;

    // Starts at zero so that a frame that cannot be inverted leaves a zero linear part, which
    // collapses the subtree into the pivot.
    core::CMatrix4 facing(core::CMatrix4::EM4CONST_ZERO);
    if (getOrientationMode() == 2) {
        const core::vector3df target = cameraAxes ? cameraView : normalized(eye - pivot);
        // b and c are the target and the resting front with their parts along up removed. With up
        // (0, 1, 0), front (0, 0, 1) and target (1, 0, 0), c is (0, 0, 1), b is (1, 0, 0) and the
        // angle is +90 degrees.
        const core::vector3df b = normalized(up.crossProduct(target).crossProduct(up));
        const core::vector3df c = normalized(right.crossProduct(up));
        // Rounding can push the dot product just past 1, where acos gives NaN. As acos never
        // answers a negative angle, the cross product below supplies the direction of the turn.
        float angle = std::acos(std::clamp(c.dotProduct(b), -1.0f, 1.0f));
        if (up.dotProduct(c.crossProduct(b)) < 0)
            angle = -angle;
        const float s = std::sin(angle / 2);
        core::quaternion(up.X * s, up.Y * s, up.Z * s, std::cos(angle / 2)).getMatrix(facing);
    } else {
        core::CMatrix4 targetFrame;
        if (cameraAxes) {
            targetFrame = frameMatrix(cameraRight, cameraUp, cameraView);
        } else {
            const core::vector3df look = normalized(eye - pivot);
            const core::vector3df targetRight = normalized(cameraUp.crossProduct(look));
            targetFrame = frameMatrix(targetRight, look.crossProduct(targetRight), look);
        }
        // The inverse takes the node's own axes to the unit axes, and the target frame takes those
        // on to the camera's, so the product turns one frame into the other.
        core::CMatrix4 inverse(core::CMatrix4::EM4CONST_NOTHING);
        if (frameMatrix(right, frameUp, front).getInverse(inverse)) {
            facing.setbyproduct(targetFrame, inverse);
        } else if (!m_degenerateLogged) {
            m_degenerateLogged = true;
            os::Printer::logf(2, "Billboard \"%s\": front and up axes are parallel or zero, its subtree is not drawn",
                              getName());
        }
    }
    // Keep the homogeneous corner so the product below stays affine.
    facing.M[3] = facing.M[7] = facing.M[11] = facing.M[12] = facing.M[13] = facing.M[14] = 0.0f;
    facing.M[15] = 1.0f;

    // F: the parent's rotation and scale, then the facing, then the pivot.
    core::CMatrix4 parentLinear(parent);
    // The translation is taken out before the product and the pivot put back after it; otherwise
    // the parent's offset would stay mixed into the turned matrix.
    parentLinear.setTranslation(core::vector3df(0, 0, 0));
    core::CMatrix4 result;
    result.setbyproduct(facing, parentLinear);
    result.setTranslation(pivot);

    const core::CMatrix4& relative = getRelativeTransformation();
    // All bits of the mask must be set before the relative transformation may be skipped; one
    // missing bit takes the full product.
    if ((getFlags() & scene::ESNF_PARTS_IDENTITY) == scene::ESNF_PARTS_IDENTITY) {
        storeAbsoluteTransformation(result);
    } else {
        core::CMatrix4 absolute(core::CMatrix4::EM4CONST_NOTHING);
        absolute.setbyproduct(result, relative);
        absolute.M[3] = absolute.M[7] = absolute.M[11] = 0.0f;
        absolute.M[15] = 1.0f;
        storeAbsoluteTransformation(absolute);
    }
    // The facing is rarely the identity, and never known to be: children must
    // not take the identity shortcut below a billboard.
    clearFlagBits(scene::ESNF_ABSOLUTE_IDENTITY);
    setFlagBits(scene::ESNF_BOX_DIRTY);
    return true;
}

} // namespace collada
} // namespace zanith
