/*
 * Steps a list of IK solvers in the order they were added, each on its own chain built from the
 * constructor's root.
 */
#include "zanith/scene/CSceneNodeAnimatorIK.h"

#include "zanith/scene/ISceneNode.h"

namespace zanith {
namespace scene {

CSceneNodeAnimatorIK::CSceneNodeAnimatorIK(const boost::intrusive_ptr<ISceneNode>& root) : m_root(root) {}

CSceneNodeAnimatorIK::~CSceneNodeAnimatorIK()
{
    removeAllIKSolvers();
}

void CSceneNodeAnimatorIK::addIKSolver(const boost::intrusive_ptr<CIKSolver>& solver)
{
    if (solver)
        m_solvers.push_back(SIKSolverEntry{nullptr, solver});
}

void CSceneNodeAnimatorIK::removeIKSolver(const boost::intrusive_ptr<CIKSolver>& solver)
{
    // Drops the first match only, so a solver added twice stays once; returning at once avoids
    // using the erased iterator.
    for (auto it = m_solvers.begin(); it != m_solvers.end(); ++it) {
        if (it->solver == solver) {
            m_solvers.erase(it);
            return;
        }
    }
}

void CSceneNodeAnimatorIK::removeAllIKSolvers()
{
    m_solvers.clear();
}

void CSceneNodeAnimatorIK::animateNode(ISceneNode*, std::uint32_t timeDeltaMs)
{
    for (SIKSolverEntry& entry : m_solvers) {
        // Built on the entry's first step and reused later; the animated node argument is ignored.
        if (!entry.chain)
            entry.chain = std::make_unique<SIKChain>(m_root);
        entry.solver->solve(static_cast<float>(timeDeltaMs), *entry.chain);
    }
}

} // namespace scene
} // namespace zanith
