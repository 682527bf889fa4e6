#pragma once

#include <boost/intrusive_ptr.hpp>

#include "level/TypedAnimatorTreeNode.h"
#include "zanith/collada/animation/CAnimationGraph.h"

// The animation graph of a packed animation set; the graph's output
// animator is the node's animator.
class AnimatorTreeNodeGraph : public TypedAnimatorTreeNode
{
public:
    explicit AnimatorTreeNodeGraph(const boost::intrusive_ptr<zanith::collada::CAnimationGraph>& graph);
    ~AnimatorTreeNodeGraph() override;

    std::int32_t GetType() const override { return 4; }
    const boost::intrusive_ptr<zanith::collada::CAnimationGraph>& GetGraph() const { return m_graph; }

private:
    boost::intrusive_ptr<zanith::collada::CAnimationGraph> m_graph;
};
