#pragma once

#include "vantle/script/ASValue.h"

#include <cstdint>

namespace vantle {

class ASEnvironment;
class ASObject;

// Calls a function value with nargs arguments on env's stack, argument 0 at
// firstArgBottomIndex. Anything else is logged and gives undefined.
ASValue call_method(const ASValue& method, ASEnvironment* env, const ASValue& thisValue, std::int32_t nargs,
    std::int32_t firstArgBottomIndex, const char* name);
// Pushes the arguments (the last first), finds the method by name and calls
// it on thisObject; the stack is restored afterwards. Version-3 players look
// the name up on the object, version-2 players as a variable.
ASValue callMethodByName(ASEnvironment* env, ASObject* thisObject, const char* name, const ASValue* args,
    std::int32_t nargs);

} // namespace vantle
