/*
 * Wraps an animation graph as a tree node; a null graph sets no animator.
 */
#include "level/AnimatorTreeNodeGraph.h"

AnimatorTreeNodeGraph::AnimatorTreeNodeGraph(const boost::intrusive_ptr<zanith::collada::CAnimationGraph>& graph)
    : m_graph(graph)
{
    if (m_graph)
        m_animator = m_graph->getRootAnimator();
}

AnimatorTreeNodeGraph::~AnimatorTreeNodeGraph() = default;
