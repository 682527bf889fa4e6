#pragma once

#include <cstdint>

namespace vantle {

class ASEnvironment;
class ASObject;
class ASValue;

// The call record: built by the caller (normally on its stack), owning
// nothing. The caller pushes the last argument first, so argument n lies at
// stack index firstArgBottomIndex - n.
struct FunctionCall
{
    // Where the callee writes its result; callers preset undefined.
    ASValue* result = nullptr;
    // The receiver object; null when the receiver is not an object.
    ASObject* thisPtr = nullptr;
    // The receiver as a value.
    const ASValue* thisValue = nullptr;
    ASEnvironment* env = nullptr;
    std::int32_t nargs = 0;
    std::int32_t firstArgBottomIndex = 0;
    // The name the function was reached under, for messages; may be null.
    const char* name = nullptr;

    // Argument n, checked: a shared undefined value when n is not below nargs,
    // or when its index leaves the environment's stack.
    const ASValue& arg(std::int32_t n) const;
};

// What the host and the player give scripts as functions.
using NativeFunction = void (*)(const FunctionCall& fn);

} // namespace vantle
