#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

// Global functions of version-2 scripts, known by identity; trace logs its
// argument's text, the others do nothing yet.
class ASGlobal
{
public:
    static void trace(const FunctionCall& fn);
    static void ASSetPropFlags(const FunctionCall& fn);
    static void setInterval(const FunctionCall& fn);
    static void clearInterval(const FunctionCall& fn);
    static void getVersion(const FunctionCall& fn);
    static void getActiveController(const FunctionCall& fn);
    // The top-level "int" of version-3 scripts.
    static void toInt(const FunctionCall& fn);
};

} // namespace vantle
