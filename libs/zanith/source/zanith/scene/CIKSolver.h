#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/scene/IIKTarget.h"
#include "zanith/scene/SIKChain.h"
#include "zanith/scene/SIKJointConstraint.h"

#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace zanith {
namespace scene {

class ISceneNode;

// Bends a two-bone limb analytically so that its end node (the end effector)
// reaches a target: the middle joint is bent about its hinge by the law of
// cosines, then the root joint swings the end effector onto the line to the
// target; a target with a rotation also turns the end effector. The result is
// blended into the nodes' rotations by a weight that ramps in over the blend
// time given with the target.
//
// The solver holds its configuration only; the nodes it works on are found at
// the first solve (the end effector by its UID under the chain's root, then up
// the parents) and kept in the caller's chain.
class CIKSolver : public IReferenceCounted
{
public:
    // Names of the chain records as the joint data calls them.
    using SJointAxis = SIKAxisConstraint;
    using SJoint = SIKJointConstraint;
    using SChainLink = SIKJointState;
    using SChain = SIKChain;

    // The chain type of the two-bone limb; every other type has no joints.
    static constexpr std::uint32_t TwoBoneLimb = 1;

    // name is the UID of the end-effector node.
    CIKSolver(const char* name, std::uint32_t type);

    const char* getName() const { return m_name.c_str(); }
    std::uint32_t getType() const { return m_chainType; }
    // 3 for the two-bone limb (end effector, middle and root joint), else 0.
    std::uint32_t getJointCount() const { return m_chainType == TwoBoneLimb ? 3 : 0; }

    // The axis record of a joint. Out of range is a caller's error: it asserts,
    // and in release builds answers a default (disabled) record.
    SIKAxisConstraint& getJointConstraint(std::uint32_t joint, std::uint32_t axis);
    SJointAxis& getJointAxis(std::uint32_t joint, std::uint32_t axis) { return getJointConstraint(joint, axis); }
    // Sets an enabled axis: the axis normalised (a zero vector as given), the
    // lock, and the limits clamped into the axis's range. Disabled axes and
    // joints or axes out of range are left alone.
    void setJointConstraint(std::uint32_t joint, std::uint32_t axis, const core::vector3df& direction, bool locked,
                            float minimum, float maximum);

    // Each form restarts the weight ramp from 0 towards 1 over blendTime.
    void setTarget(const boost::intrusive_ptr<IIKTarget>& target, float blendTime);
    void setTarget(const core::vector3df& point, float blendTime);
    void setTarget(const boost::intrusive_ptr<ISceneNode>& node, float blendTime);
    const boost::intrusive_ptr<IIKTarget>& getTarget() const { return m_target; }
    float getWeight() const { return m_weight; }

    // On: every solve starts from the nodes' current transforms. Off: from the
    // transforms read when the chain was bound.
    void setRefreshFromNodes(bool refresh) { m_refreshFromNodes = refresh; }
    // Whether an animator drives the chain's nodes as well (set by the owner
    // that binds the solver).
    void setAnimated(bool animated) { m_animated = animated; }
    bool isAnimated() const { return m_animated; }
    bool getRefreshFromNodes() const { return m_refreshFromNodes; }

    // One frame: ramps the weight, binds the chain at the first solve with a
    // weight above 0, solves on the chain's working fields and writes the
    // rotations back to every node but the frame, then refreshes the frame's
    // subtree. deltaMs is the animation step's time delta.
    void solve(float deltaMs, SIKChain& chain);

    // Copies every link's node transforms into its read fields.
    void readChainStates(SIKChain& chain) const;
    void readNodeTransforms(SIKChain& chain) const { readChainStates(chain); }

private:
    void addDefaultConstraints();
    void bindChain(SIKChain& chain) const;
    void solveTwoBone(SIKChain& chain);
    static void updateJointTransforms(std::uint32_t from, std::uint32_t to, SIKChain& chain);
    static void setJointAxisAngle(SIKJointState& state, const core::vector3df& axis, float angle);
    static void rotateJointTowards(SIKJointState& state, const core::vector3df& current,
                                   const core::vector3df& wanted);

    std::vector<SIKJointConstraint> m_joints;
    std::string m_name;
    boost::intrusive_ptr<IIKTarget> m_target;
    float m_weight = 0.0f;
    float m_targetWeight = 0.0f;
    float m_blendTimeLeft = 0.0f;
    float m_blendTime = 0.0f;
    std::uint32_t m_chainType;
    bool m_refreshFromNodes = false;
    bool m_animated = false;
};

} // namespace scene
} // namespace zanith
