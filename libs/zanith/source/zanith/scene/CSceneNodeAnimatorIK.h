#pragma once

#include "zanith/scene/CIKSolver.h"
#include "zanith/scene/ISceneNodeAnimator.h"

#include <list>
#include <memory>

namespace zanith {
namespace scene {

// Runs a list of IK solvers over one node hierarchy. It is not attached to a
// node: its owner queues it with the scene manager's deferred animators each
// frame, so that it runs once after every node of the frame was animated and
// corrects the animated pose.
class CSceneNodeAnimatorIK : public ISceneNodeAnimator
{
public:
    // Every solver looks for its end effector below root.
    explicit CSceneNodeAnimatorIK(const boost::intrusive_ptr<ISceneNode>& root);
    ~CSceneNodeAnimatorIK() override;

    // The same solver may be added twice: each entry has its own chain.
    void addIKSolver(const boost::intrusive_ptr<CIKSolver>& solver);
    // Removes the first entry holding the solver, with its chain.
    void removeIKSolver(const boost::intrusive_ptr<CIKSolver>& solver);
    void removeAllIKSolvers();
    std::uint32_t getIKSolverCount() const { return static_cast<std::uint32_t>(m_solvers.size()); }

    // Solves every entry in insertion order over the animator's own root (the
    // node argument is not used); an entry's chain is made at its first run.
    void animateNode(ISceneNode* node, std::uint32_t timeDeltaMs) override;
    // Never copied.
    boost::intrusive_ptr<ISceneNodeAnimator> clone() override { return nullptr; }

private:
    struct SIKSolverEntry
    {
        std::unique_ptr<SIKChain> chain;
        boost::intrusive_ptr<CIKSolver> solver;
    };

    std::list<SIKSolverEntry> m_solvers;
    boost::intrusive_ptr<ISceneNode> m_root;
};

} // namespace scene
} // namespace zanith
