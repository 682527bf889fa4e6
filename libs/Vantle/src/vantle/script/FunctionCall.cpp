/*
 * Reads a call's arguments from the environment's stack, with checks.
 */
#include "vantle/script/FunctionCall.h"

#include "vantle/script/ASEnvironment.h"
#include "vantle/script/ASValue.h"

namespace vantle {

const ASValue& FunctionCall::arg(std::int32_t n) const
{
    static const ASValue s_undefined;
    if (n < 0 || n >= nargs || !env)
        return s_undefined;
    // With firstArgBottomIndex 7, argument 0 is at 7 and argument 2 at 5.
    std::int32_t index = firstArgBottomIndex - n;
    if (index < 0 || index >= env->getStackSize())
        return s_undefined;
    return env->bottom(index);
}

} // namespace vantle
