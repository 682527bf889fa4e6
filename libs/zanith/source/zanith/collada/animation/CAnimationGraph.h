#pragma once

#include "zanith/IReferenceCounted.h"
#include "zanith/collada/animation/IAnimationDictionary.h"
#include "zanith/collada/IObject.h"
#include "zanith/collada/animation/IParametricController.h"
#include "zanith/res/SRecord.h"

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace zanith {
namespace scene {
class CIKSolver;
class IIKTarget;
class ISceneNode;
class ISceneNodeAnimator;
} // namespace scene

namespace collada {

class CAnimationIO;
class CAnimationPackage;
class CSceneNodeAnimatorSet;
class CSceneNodeAnimatorSynchronizedBlender;
class CSceneNodeAnimatorTrackBlender;

// A graph description of a package turned into a network of animators: one
// node per node description (an animator, an output node or an IK solver),
// edges that plug children into numbered inputs of their parents, and input
// connections that bind the graph's typed parameters to node inputs, so that
// writing and notifying a parameter changes a weight, a clip, a controller or
// a controller parameter. The root node's animator is what a caller attaches
// to a scene node (bindSceneNode).
//
// Description data comes from a file: node, edge and connection indices,
// clip indices and weight arrays are checked, and what breaks a limit is
// skipped with an error line. Accessors answer empty values for a node index
// out of range.
class CAnimationGraph : public IReferenceCounted, public IObject
{
public:
    using AnimatorPtr = boost::intrusive_ptr<scene::ISceneNodeAnimator>;
    using ControllerPtr = boost::intrusive_ptr<IParametricController>;
    using IKSolverPtr = boost::intrusive_ptr<scene::CIKSolver>;

    // Node indices are bound into parameter listeners as 16 bits.
    static constexpr std::uint32_t MaxNodeCount = 65535;

    struct SNode
    {
        res::SRecord Desc;
        AnimatorPtr Animator;
        ControllerPtr Controller;
        std::vector<IKSolverPtr> IKSolvers;
    };

    CAnimationGraph(const boost::intrusive_ptr<CAnimationPackage>& package, const res::SRecord& description);
    // Takes the graph's listeners off every parameter before the parameters
    // are let go, so an IO that outlives the graph never calls into it.
    ~CAnimationGraph() override;

    std::uint32_t getNodeCount() const { return static_cast<std::uint32_t>(m_nodes.size()); }
    const SNode* getNode(std::uint32_t node) const { return node < m_nodes.size() ? &m_nodes[node] : nullptr; }
    const char* getNodeName(std::uint32_t node) const;
    // 0xFFFFFFFF for a node out of range.
    std::uint32_t getNodeType(std::uint32_t node) const;
    std::int32_t findNode(const char* name) const;
    AnimatorPtr getNodeAnimator(std::uint32_t node) const;
    ControllerPtr getNodeController(std::uint32_t node) const;
    bool hasNodeController(std::uint32_t node) const;
    // The node's first IK solver; empty when it has none.
    IKSolverPtr getNodeIKSolver(std::uint32_t node) const;
    // Gives the node's first IK solver the target; nothing when it has none.
    void setNodeIKTarget(std::uint32_t node, const boost::intrusive_ptr<scene::IIKTarget>& target);
    // An empty reference when the graph has no root.
    const AnimatorPtr& getRootAnimator() const;
    std::int32_t getRootIndex() const { return m_root; }
    boost::intrusive_ptr<CAnimationIO> getAnimationIO() const;
    const boost::intrusive_ptr<IAnimationDictionary>& getAnimationDictionary() const { return m_dictionary; }
    void setAnimationDictionary(const boost::intrusive_ptr<IAnimationDictionary>& dictionary)
    {
        m_dictionary = dictionary;
    }
    const boost::intrusive_ptr<CAnimationPackage>& getPackage() const { return m_package; }

    static bool isAnimatorNodeType(std::uint32_t type) { return type <= 6; }
    static bool isBlenderNodeType(std::uint32_t type) { return type >= 2 && type <= 6; }
    static bool isIKSolverNodeType(std::uint32_t type) { return type == 9; }
    bool isAnimatorNode(std::uint32_t node) const { return isAnimatorNodeType(getNodeType(node)); }
    bool isBlenderNode(std::uint32_t node) const { return isBlenderNodeType(getNodeType(node)); }
    bool isIKSolverNode(std::uint32_t node) const { return isIKSolverNodeType(getNodeType(node)); }
    // Types 2, 3, 4 and 6: the number of the blender's weights; else 0.
    std::uint32_t getNodeChildCount(std::uint32_t node) const;
    float getNodeChildWeight(std::uint32_t node, std::uint32_t child) const;

    // Drivers, also what input connections bind to parameters. A clip value
    // that is no entry of the graph's dictionary is logged and ignored.
    void setAnimationClip(CSceneNodeAnimatorSet& player, std::int32_t clip);
    void setAnimationClip(CSceneNodeAnimatorSynchronizedBlender& blender, std::uint32_t child, std::int32_t clip);
    void setSyncBlenderNodeController(std::uint32_t node, const std::string& id);
    void updateControlledSyncBlenderNodeWeights(std::uint32_t node, const core::vector3d<float>& parameter);
    void resolveControlledSyncBlenderNodeWeights(std::uint32_t node, const core::vector3d<float>& parameter,
                                                 core::vector3d<float>* resolved);
    void setSyncBlenderChildWeight(std::uint32_t node, std::uint32_t child, float weight);

    // Attaches a node's animator (a negative index: the root's), its IK solvers
    // and the graph's track weights to the root node of a database scene; root
    // is a scene node that takes IK solvers (addIKSolver).
    template <class RootNode>
    void bindSceneNode(const boost::intrusive_ptr<RootNode>& root, std::int32_t node)
    {
        RootNode* target = root.get();
        bindSceneNode(target, node, [target](const IKSolverPtr& solver) {
            if (target)
                target->addIKSolver(solver);
        });
    }

private:
    using IKSolverSink = boost::function<void(const IKSolverPtr&)>;

    void buildNodes(const res::SRecord& description);
    void buildNode(std::uint32_t index);
    void buildEdges(const res::SRecord& description);
    void connectInputs(const res::SRecord& description);
    void connectInput(std::uint32_t node, const char* input, const char* parameter);
    void bindSceneNode(scene::ISceneNode* root, std::int32_t node, const IKSolverSink& addIKSolver);
    const SAnimationClipRef* packageEntry(std::int32_t clip, const char* node) const;
    // Remembers how to take the listener just appended off its parameter.
    template <class Param>
    void remember(const boost::intrusive_ptr<Param>& parameter);

    boost::intrusive_ptr<CAnimationPackage> m_package;
    std::vector<SNode> m_nodes;
    std::int32_t m_root = -1;
    std::vector<std::pair<res::SRecord, boost::intrusive_ptr<CSceneNodeAnimatorTrackBlender>>> m_trackWeightBindings;
    boost::intrusive_ptr<CAnimationIO> m_io;
    boost::intrusive_ptr<IAnimationDictionary> m_dictionary;
    std::vector<boost::function<void()>> m_unbind;
    AnimatorPtr m_noAnimator;
};

} // namespace collada
} // namespace zanith
