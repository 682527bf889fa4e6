/*
 * Applies heard moves and rotations to a scene node by right-multiplying its relative
 * transformation, keeping the last move and rotation matrices for the getters.
 */
#include "zanith/collada/animation/CMotionListener.h"

namespace zanith {
namespace collada {

CMotionListener::CMotionListener(scene::ISceneNode* node, bool holdNode)
    : m_node(node), m_heldNode(holdNode ? node : nullptr)
{
}

CMotionListener::~CMotionListener() = default;

void CMotionListener::onMove(float x, float y, float z)
{
    // Just the translation elements change, so the rest of m_move stays as constructed.
    m_move[12] = x;
    m_move[13] = y;
    m_move[14] = z;
    if (m_node)
        m_node->setRelativeTransformation(m_node->getRelativeTransformation() * m_move);
}

void CMotionListener::onRotate(float x, float y, float z, float w)
{
    // The quaternion is used as given, so it must have unit length for a pure rotation. A quarter
    // turn about z (z = w = 0.7071) gives about r[0] = 0, r[1] = 1 and r[4] = -1.
    const float r[16] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - w * y),     0,
                         2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),     0,
                         2 * (x * z + w * y),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y), 0,
                         0,                       0,                       0,                       1};
    for (unsigned i = 0; i < 16; ++i)
        m_rotation[i] = r[i];
    if (m_node)
        m_node->setRelativeTransformation(m_node->getRelativeTransformation() * m_rotation);
}

} // namespace collada
} // namespace zanith
