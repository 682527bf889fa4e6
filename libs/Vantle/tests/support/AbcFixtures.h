#pragma once

#include "support/AbcBuilder.h"

#include "vantle/core/SmartPtr.h"
#include "vantle/core/String.h"
#include "vantle/player/MovieDefinitionSub.h"
#include "vantle/script/abc_def.h"

#include <string>

namespace vantle_test {

// A test movie definition that keeps the code block it is handed.
class AbcDefinition : public vantle::MovieDefinitionSub
{
public:
    explicit AbcDefinition(vantle::Player* player)
        : vantle::MovieDefinitionSub(player)
    {
    }
    void addAbc(const vantle::String& name, vantle::abc_def* abc) override
    {
        blockName = name.c_str();
        block = abc;
    }

    std::string blockName;
    vantle::SmartPtr<vantle::abc_def> block;
};

// Reads a DoABC tag body through its loader into the definition, the tag's
// end bounding the reads; the block taken, or null.
vantle::abc_def* loadAbc(AbcDefinition& definition, const Bytes& tagBody);
vantle::abc_def* loadAbc(AbcDefinition& definition, const AbcBuilder& builder);

} // namespace vantle_test
