#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

// The Boolean conversion of both script versions and the built-in methods of
// boolean values. Booleans stay values: there are no instances.
class ASBoolean
{
public:
    // Both give a boolean value: argument 0 converted when there is exactly
    // one argument, else false.
    static void ctor(const FunctionCall& fn);
    static void init(const FunctionCall& fn);
    // "true" or "false" for the this-value's conversion.
    static void toString(const FunctionCall& fn);
    // Sets no result: the call yields undefined.
    static void valueOf(const FunctionCall& fn);
};

} // namespace vantle
