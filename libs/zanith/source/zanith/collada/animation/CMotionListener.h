#pragma once

#include "zanith/collada/animation/IMotionListener.h"
#include "zanith/core/CMatrix4.h"
#include "zanith/scene/ISceneNode.h"

#include <boost/intrusive_ptr.hpp>

namespace zanith {
namespace collada {

// Moves a scene node by the motion it hears, in the node's own frame: its
// relative transformation R becomes R x the move (or rotation) matrix, so a
// forward step moves the node along its own facing. A listener of another
// node holds that node; the listener of a root motion's own node does not
// (the node holds the root motion, which holds the listener).
class CMotionListener : public IMotionListener
{
public:
    CMotionListener(scene::ISceneNode* node, bool holdNode);
    ~CMotionListener() override;

    void onMove(float x, float y, float z) override;
    void onRotate(float x, float y, float z, float w) override;

    scene::ISceneNode* getNode() const { return m_node; }
    const core::CMatrix4& getMoveMatrix() const { return m_move; }
    const core::CMatrix4& getRotationMatrix() const { return m_rotation; }

private:
    core::CMatrix4 m_move;
    core::CMatrix4 m_rotation;
    scene::ISceneNode* m_node;
    scene::ISceneNode::Ptr m_heldNode;
};

} // namespace collada
} // namespace zanith
