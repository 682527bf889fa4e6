#pragma once

#include "zanith/collada/CColladaDatabase.h"
#include "zanith/collada/animation/IParametricController.h"
#include "zanith/res/SRecord.h"

namespace zanith {
namespace collada {

// What every controller built from a package description shares: the kind (word
// 1 of the description), the id (word 0), the description and a copy of the
// database handle that keeps the description's file loaded.
class CParametricControllerBase : public IParametricController
{
public:
    CParametricControllerBase(const CColladaDatabase& database, const res::SRecord& description,
                              const boost::intrusive_ptr<IAnimationDictionary>& dictionary);
    ~CParametricControllerBase() override;

    std::string getId() const override;
    const res::SRecord& getDescription() const { return m_description; }
    const CColladaDatabase& getDatabase() const { return m_database; }

private:
    CColladaDatabase m_database;
    res::SRecord m_description;
};

} // namespace collada
} // namespace zanith
