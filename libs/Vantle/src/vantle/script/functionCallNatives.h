#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

// The script method "call" of native functions: f.call(o, a, b) calls f with
// o as this (null when it is no object) and the arguments a, b.
void ASCppFunctionCall(const FunctionCall& fn);
// The same for version-2 script functions, reached through their owner
// reference and called through call_method.
void ASScriptFunctionCall(const FunctionCall& fn);

} // namespace vantle
