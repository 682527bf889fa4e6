#pragma once

#include "vantle/core/SmartPtr.h"
#include "vantle/script/ASObject.h"

#include <cstdint>

namespace vantle {

// One scope of the stack that With actions build.
struct WithStackEntry
{
    SmartPtr<ASObject> object;
    // The entry goes as soon as execution reaches this position.
    std::int32_t end = 0;
};

} // namespace vantle
