/*
 * Makes a blender the node's own animator and feeds it the children's animators in list order, so
 * that input i of the blender belongs to child i and the first one alone starts at full weight.
 */
#include "level/TypedAnimatorTreeNode.h"

#include "zanith/collada/animation/CSceneNodeAnimatorBlender.h"

TypedAnimatorTreeNode::~TypedAnimatorTreeNode() = default;

void TypedAnimatorTreeNode::AdoptBlender(zanith::collada::CSceneNodeAnimatorBlender* blender,
                                         std::initializer_list<const TypedAnimatorTreeNode*> children)
{
    m_animator = blender;
    std::uint32_t weight = 0;
    for (const TypedAnimatorTreeNode* child : children) {
        blender->addAnimator(
            dynamic_cast<zanith::collada::ISceneNodeAnimator*>(child ? child->GetAnimator() : nullptr));
        blender->setWeight(weight, weight == 0 ? 1.0f : 0.0f);
        ++weight;
    }
}
