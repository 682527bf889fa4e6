#include "level/BoxedNode.h"

BoxedNode::BoxedNode(const zanith::scene::ISceneNode::Ptr& node, CustomSceneManager* owner)
    : m_owner(owner), m_node(node)
{
    if (m_node) {
        m_position = m_node->getAbsolutePosition();
        m_box = m_node->getTransformedBoundingBox(0);
    }
}

BoxedNode::~BoxedNode() { BoxedNode::Release(); }

void BoxedNode::Init(ManualBatchSceneNode* /*registry*/) {}

void BoxedNode::Release()
{
    if (!m_node)
        return;
    m_node->remove();
    m_node.reset();
}

const char* BoxedNode::GetName() const
{
    const char* name = m_node ? m_node->getName() : nullptr;
    return name ? name : "unnamed";
}
