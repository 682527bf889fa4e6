#pragma once

#include "vantle/core/RefCounted.h"

namespace vantle {

// A loaded movie definition, as far as a player's movie library holds one.
class MovieDefinitionSub : public RefCounted
{
public:
    MovieDefinitionSub() = default;
    ~MovieDefinitionSub() override = default;
};

} // namespace vantle
