#pragma once

#include "zanith/collada/CMeshSceneNode.h"
#include "zanith/core/SSharedString.h"

namespace zanith {
namespace collada {

constexpr std::uint32_t ESNT_DAE_COMMAND = scene::makeTypeCode('d', 'a', 'c', 'd');

// A database mesh node made for a command record: it draws the record's
// geometry (none when the record names no geometry of the database) and keeps
// the record's two names, interned.
class CCommandSceneNode : public CMeshSceneNode
{
public:
    CCommandSceneNode(const boost::intrusive_ptr<IMesh>& mesh, const char* firstName, const char* secondName);
    ~CCommandSceneNode() override;

    std::uint32_t getType() const override { return ESNT_DAE_COMMAND; }
    const core::SSharedString& getFirstName() const { return m_firstName; }
    const core::SSharedString& getSecondName() const { return m_secondName; }

private:
    core::SSharedString m_firstName;
    core::SSharedString m_secondName;
};

} // namespace collada
} // namespace zanith
