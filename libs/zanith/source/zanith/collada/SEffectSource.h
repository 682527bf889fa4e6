#pragma once

#include "zanith/collada/CColladaDatabase.h"
#include "zanith/res/SRecord.h"

namespace zanith {
namespace collada {

// One effect a material renderer is built from, with the database that holds
// it (whose handle keeps the record's file loaded).
struct SEffectSource
{
    CColladaDatabase Database;
    res::SRecord Effect;
};

} // namespace collada
} // namespace zanith
