#pragma once

#include "zanith/collada/CColladaDatabase.h"

namespace zanith {
namespace collada {

// Base of every engine object built from a scene database: an identifier and a
// copy of the database handle, which keeps the loaded file (and so the records
// the object points into) alive for the object's whole life.
class IObject
{
public:
    explicit IObject(const CColladaDatabase& database) : m_database(database) {}
    virtual ~IObject() = default;
    IObject(const IObject&) = delete;
    IObject& operator=(const IObject&) = delete;

    const CColladaDatabase& getDatabase() const { return m_database; }
    const char* getIdentifier() const { return m_identifier; }

protected:
    const char* m_identifier = "";
    CColladaDatabase m_database;
};

} // namespace collada
} // namespace zanith
