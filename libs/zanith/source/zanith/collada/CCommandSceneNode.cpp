/*
 * Builds a mesh node with id 0, an empty record and an identity placement, and holds two shared
 * strings from construction until its destructor releases them; a null name is stored as the empty
 * string.
 */
#include "zanith/collada/CCommandSceneNode.h"

namespace zanith {
namespace collada {

CCommandSceneNode::CCommandSceneNode(const boost::intrusive_ptr<IMesh>& mesh, const char* firstName,
                                     const char* secondName)
    : CMeshSceneNode(mesh, res::SRecord(), 0, core::vector3df(0, 0, 0), core::quaternion(0, 0, 0, 1),
                     core::vector3df(1, 1, 1)),
      m_firstName(core::SSharedString::acquire(firstName ? firstName : "", true)),
      m_secondName(core::SSharedString::acquire(secondName ? secondName : "", true))
{
}

CCommandSceneNode::~CCommandSceneNode()
{
    m_secondName.release();
    m_firstName.release();
}

} // namespace collada
} // namespace zanith
