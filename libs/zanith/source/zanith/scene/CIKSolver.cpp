/*
 * Bends a chain of scene nodes so that its end reaches a target position, rotation or both. A
 * setTarget call stores the target and restarts the blend. Each solve advances the blend weight,
 * binds the chain on first use, computes new rotations on working copies and then blends them into
 * the nodes. Links run from the end effector at index 0 up through the middle joint and the root
 * to the frame, the root's parent, which is read but not rotated. The joint constraints use the
 * same order.
 */
#include "zanith/scene/CIKSolver.h"

#include "zanith/os/Printer.h"
#include "zanith/scene/CIKTarget.h"
#include "zanith/scene/ISceneNode.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace zanith {
namespace scene {

namespace {

constexpr float Pi = 3.1415927f;
// Angles up to this size, in radians, count as 0.
constexpr float AngleEpsilon = 0.000001f;

} // namespace

CIKSolver::CIKSolver(const char* name, std::uint32_t type) : m_name(name ? name : ""), m_chainType(type)
{
    addDefaultConstraints();
}

// Only the two-bone limb gets constraint records here.
void CIKSolver::addDefaultConstraints()
{
    if (m_chainType != TwoBoneLimb)
        return;
    SIKJointConstraint endEffector;
    for (SIKAxisConstraint& axis : endEffector.axes)
        axis.enabled = true;
    // The middle joint is a hinge about y that only folds one way.
    SIKJointConstraint middle;
    middle.axes[0].axis.set(0.0f, 1.0f, 0.0f);
    middle.axes[0].enabled = true;
    middle.axes[0].rangeMin = 0.0f;
    middle.axes[0].limitMin = 0.0f;
    // The root starts with the same three free axes as the end effector.
    SIKJointConstraint root = endEffector;
    // The push order is the joint index: solveTwoBone reads the hinge as joint 1, axis 0.
    m_joints.push_back(endEffector);
    m_joints.push_back(middle);
    m_joints.push_back(root);
}

// Returns the live record, so writes through the reference change the solver. For a bad index it
// is a shared static that the next bad call resets.
SIKAxisConstraint& CIKSolver::getJointConstraint(std::uint32_t joint, std::uint32_t axis)
{
    if (joint < m_joints.size() && axis < 3)
        return m_joints[joint].axes[axis];
    assert(!"IK joint or axis index out of range");
    // A fresh default each time, so that what a caller wrote into it before
    // does not show.
    static SIKAxisConstraint fallback;
    fallback = SIKAxisConstraint();
    return fallback;
}

void CIKSolver::setJointConstraint(std::uint32_t joint, std::uint32_t axis, const core::vector3df& direction,
                                   bool locked, float minimum, float maximum)
{
    // Limits come from model files: an entry for a joint the chain type does
    // not have is ignored.
    if (joint >= m_joints.size() || axis >= 3) {
        os::Printer::logf(2, "IK solver %s: no joint %u axis %u to constrain", m_name.c_str(), joint, axis);
        return;
    }
    SIKAxisConstraint& record = m_joints[joint].axes[axis];
    // An axis the joint does not have keeps its defaults, such as the second and third axis of the
    // middle joint.
    if (!record.enabled)
        return;
    record.axis = direction;
    record.axis.normalize();
    record.locked = locked;
    // Limits can only narrow the joint's built-in range: a minimum of -0.5 on the middle hinge is
    // stored as 0.
    record.limitMin = std::max(minimum, record.rangeMin);
    record.limitMax = std::min(maximum, record.rangeMax);
}

// The weight restarts at 0 even if an earlier target was fully reached. With a blend time of 0 the
// next solve applies the target in full.
void CIKSolver::setTarget(const boost::intrusive_ptr<IIKTarget>& target, float blendTime)
{
    m_target = target;
    m_weight = 0.0f;
    m_targetWeight = 1.0f;
    m_blendTimeLeft = blendTime;
    m_blendTime = blendTime;
}

void CIKSolver::setTarget(const core::vector3df& point, float blendTime)
{
    setTarget(boost::intrusive_ptr<IIKTarget>(new CIKTarget<core::vector3df>(point)), blendTime);
}

void CIKSolver::setTarget(const boost::intrusive_ptr<ISceneNode>& node, float blendTime)
{
    setTarget(boost::intrusive_ptr<IIKTarget>(new CIKTarget<boost::intrusive_ptr<ISceneNode>>(node)), blendTime);
}

// Call once per frame with the elapsed time, in the same unit as the blend time.
void CIKSolver::solve(float deltaMs, SIKChain& chain)
{
    m_blendTimeLeft -= deltaMs;
    if (m_blendTimeLeft < 0.0f)
        m_blendTimeLeft = 0.0f;
    const float factor = m_blendTime > 0.0f ? 1.0f - m_blendTimeLeft / m_blendTime : 1.0f;
    // Moves the weight by a share of what is left, so it rises faster than linearly. With a blend
    // time of 200 and steps of 50, the factors 0.25 and 0.5 give weights of 0.25 and then 0.625;
    // the factor is 1 once the time is up.
    m_weight = m_weight + factor * (m_targetWeight - m_weight);
    if (m_weight <= 0.0f)
        return;

    if (!chain.built)
        bindChain(chain);
    // A chain whose end node was not found, or that has too few ancestors, is left alone.
    if (chain.links.size() != getJointCount() + 1)
        return;
    // Otherwise the states read when the chain was bound serve as the starting pose.
    if (m_refreshFromNodes)
        readChainStates(chain);
    for (SIKJointState& link : chain.links) {
        link.workingTransformation = link.absoluteTransformation;
        link.workingRotation = link.rotation;
    }
    if (m_chainType == TwoBoneLimb)
        solveTwoBone(chain);

    // Every link but the frame takes its rotation, also one the solve left as
    // it was.
    for (std::size_t i = 0; i + 1 < chain.links.size(); ++i) {
        SIKJointState& link = chain.links[i];
        // A partial weight starts from the node's current rotation: 0.25 goes a quarter of the way
        // to the solved one.
        if (m_weight >= 1.0f)
            link.node->setRotation(link.workingRotation);
        else
            link.node->setRotation(core::slerp(link.node->getRotation(), link.workingRotation, m_weight));
    }
    // The frame is the topmost link, so the refresh starts there once the new rotations are set.
    chain.links.back().node->refreshAbsolutePosition(true);
}

// Finds the end node by the solver's name below the chain's root and climbs through its parents.
// Three joints give four links, the last being the frame.
void CIKSolver::bindChain(SIKChain& chain) const
{
    const std::uint32_t jointCount = getJointCount();
    chain.links.reserve(jointCount + 1);
    ISceneNode* node = chain.root ? chain.root->getSceneNodeFromUID(m_name.c_str()).get() : nullptr;
    if (node) {
        for (std::uint32_t k = jointCount;; --k) {
            chain.links.emplace_back();
            chain.links.back().node = node;
            if (k == 0)
                break;
            node = node->getParent();
            if (!node)
                break;
        }
        readChainStates(chain);
    }
    // Set even when the search failed, so that it is not repeated at every solve.
    chain.built = true;
}

void CIKSolver::readChainStates(SIKChain& chain) const
{
    for (SIKJointState& link : chain.links) {
        ISceneNode& node = *link.node;
        link.absoluteTransformation = node.getAbsoluteTransformation();
        link.rotation = node.getRotation();
        link.position = node.getPosition();
        link.scale = node.getScale();
    }
}

// Position comes first: the hinge sets the distance from root to end, then the root swings the
// limb towards the target. Rotation comes last because it depends on where the middle joint ended
// up.
void CIKSolver::solveTwoBone(SIKChain& chain)
{
    // Nothing to reach for: the animated pose goes back unchanged.
    if (!m_target)
        return;
    std::vector<SIKJointState>& links = chain.links;

    if (m_target->hasPosition()) {
        const core::vector3df target = m_target->getPosition();
        core::vector3df endEffector = links[0].workingTransformation.getTranslation();
        const core::vector3df middle = links[1].workingTransformation.getTranslation();
        const core::vector3df root = links[2].workingTransformation.getTranslation();
        if ((target - endEffector).getLengthSQ() > 0.0f) {
            const float d = (target - root).getLength();
            const float a = (root - middle).getLength();
            const float b = (endEffector - middle).getLength();
            const SIKAxisConstraint& hinge = m_joints[1].axes[0];
            // A bone of length 0 has no direction to bend: the law of cosines
            // would divide by 0.
            if (!hinge.locked && a * b != 0.0f) {
                // theta is the angle between the two bones at the middle joint. Bones of length 1
                // and a target 1 away give a cosine of 0.5, so theta is 60 degrees and the hinge
                // turns by 120. A target out of reach keeps theta at Pi, a straight limb.
                float theta = Pi;
                if (a + b > d) {
                    // A target too close for the bones pushes the quotient past 1, where acos has
                    // no result: lengths 2 and 1 with distance 0.5 give 1.1875.
                    const float c = std::clamp((b * b + a * a - d * d) / (2.0f * a * b), -1.0f, 1.0f);
                    theta = std::acos(c);
                }
                if (theta > hinge.limitMax)
                    theta = hinge.limitMax;
                else if (theta < hinge.limitMin)
                    theta = hinge.limitMin;
                if (std::fabs(theta) > AngleEpsilon) {
                    // The hinge's rotation is the identity when the limb is straight.
                    setJointAxisAngle(links[1], hinge.axis, Pi - theta);
                    updateJointTransforms(1, 0, chain);
                    // The bend moved the end effector, and the root's swing below must start from
                    // its new place.
                    endEffector = links[0].workingTransformation.getTranslation();
                }
            }
            rotateJointTowards(links[2], endEffector - root, target - root);
            updateJointTransforms(2, 0, chain);
        }
    }

    if (m_target->hasRotation()) {
        core::quaternion parent;
        // Undoing the middle joint's absolute rotation turns the target's absolute rotation into
        // one local to the end effector.
        parent = links[1].workingTransformation;
        parent.makeInverse();
        // The end effector's absolute rotation becomes the target's.
        links[0].workingRotation = parent * m_target->getRotation();
        updateJointTransforms(0, 0, chain);
    }
}

// Recomputes absolute transformations from the higher index down to the lower, so that a parent is
// ready before its child. From 2 to 0 it visits 2, 1 and 0. The link above the first must already
// be current.
void CIKSolver::updateJointTransforms(std::uint32_t from, std::uint32_t to, SIKChain& chain)
{
    for (std::uint32_t i = from + 1; i-- > to;) {
        SIKJointState& link = chain.links[i];
        core::CMatrix4 relative(core::CMatrix4::EM4CONST_NOTHING);
        link.workingRotation.getMatrix(relative);
        // Scales the three rotation rows before the translation is set, so the link's own scale
        // does not affect its position.
        for (int r = 0; r < 3; ++r) {
            relative[r] *= link.scale.X;
            relative[4 + r] *= link.scale.Y;
            relative[8 + r] *= link.scale.Z;
        }
        relative.setTranslation(link.position);
        link.workingTransformation.setbyproduct(chain.links[i + 1].workingTransformation, relative);
    }
}

// Replaces the working rotation instead of adding to it. The axis should have length 1; for 120
// degrees the half angle gives a sine of 0.866 and a cosine of 0.5.
void CIKSolver::setJointAxisAngle(SIKJointState& state, const core::vector3df& axis, float angle)
{
    if (std::fabs(angle) <= AngleEpsilon) {
        state.workingRotation.makeIdentity();
        return;
    }
    const float s = std::sin(angle * 0.5f);
    state.workingRotation.set(axis.X * s, axis.Y * s, axis.Z * s, std::cos(angle * 0.5f));
    state.workingRotation.normalize();
}

void CIKSolver::rotateJointTowards(SIKJointState& state, const core::vector3df& current,
                                   const core::vector3df& wanted)
{
    // Both directions into the joint's own frame: the transpose of the
    // absolute rotation undoes it for an unscaled matrix.
    const float* m = state.workingTransformation.M;
    const core::vector3df u(m[0] * current.X + m[1] * current.Y + m[2] * current.Z,
                            m[4] * current.X + m[5] * current.Y + m[6] * current.Z,
                            m[8] * current.X + m[9] * current.Y + m[10] * current.Z);
    const core::vector3df v(m[0] * wanted.X + m[1] * wanted.Y + m[2] * wanted.Z,
                            m[4] * wanted.X + m[5] * wanted.Y + m[6] * wanted.Z,
                            m[8] * wanted.X + m[9] * wanted.Y + m[10] * wanted.Z);
    core::quaternion arc = core::quaternion::makeShortestArc(u, v);
    arc.normalize();
    // The arc is expressed in the joint's own frame, so it is multiplied on the right of the
    // rotation the joint already has. The caller must update the transformations afterwards.
    state.workingRotation = state.workingRotation * arc;
}

} // namespace scene
} // namespace zanith
