#include "zanith/collada/animation/CParametricControllerBase.h"

namespace zanith {
namespace collada {

CParametricControllerBase::CParametricControllerBase(const CColladaDatabase& database, const res::SRecord& description,
                                                     const boost::intrusive_ptr<IAnimationDictionary>& dictionary)
    : IParametricController(description.u32(4), dictionary), m_database(database), m_description(description)
{
}

// The database handle goes first, then (with the interface) the dictionary.
CParametricControllerBase::~CParametricControllerBase() { m_database = CColladaDatabase(static_cast<const char*>(nullptr)); }

std::string CParametricControllerBase::getId() const
{
    const char* id = m_description.string(0);
    return id ? id : "";
}

} // namespace collada
} // namespace zanith
