#pragma once

#include "zanith/core/CMatrix4.h"
#include "zanith/core/quaternion.h"
#include "zanith/core/vector3d.h"

#include <boost/intrusive_ptr.hpp>

#include <vector>

namespace zanith {
namespace scene {

class ISceneNode;

// One node of an IK chain: its transforms as last read from the node beside
// the ones the solver works out.
struct SIKJointState
{
    // Read from the node.
    core::CMatrix4 absoluteTransformation;
    core::quaternion rotation;
    core::vector3df position{0.0f, 0.0f, 0.0f};
    core::vector3df scale{0.0f, 0.0f, 0.0f};
    // Worked out by the solve.
    core::CMatrix4 workingTransformation;
    core::quaternion workingRotation;
    boost::intrusive_ptr<ISceneNode> node;
};

// One solver bound to one node hierarchy. Link 0 is the end effector, each
// further link the parent of the one before, and the last link (one more than
// the solver has joints) the fixed frame the limb hangs from, read but never
// turned.
struct SIKChain
{
    explicit SIKChain(const boost::intrusive_ptr<ISceneNode>& root = nullptr) : root(root) {}

    // The end effector is searched for below this node.
    boost::intrusive_ptr<ISceneNode> root;
    std::vector<SIKJointState> links;
    // Set once the links were looked for (at the first solve that has any
    // weight), also when the end effector was not found.
    bool built = false;
};

} // namespace scene
} // namespace zanith
