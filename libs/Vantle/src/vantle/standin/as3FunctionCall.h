#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

// The script method "call" of version-3 functions; it does nothing yet.
void as3FunctionCall(const FunctionCall& fn);

} // namespace vantle
