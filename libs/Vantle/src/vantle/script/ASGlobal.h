#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

// The script functions that live in the global object rather than in a
// class: trace, setInterval, clearInterval, ASSetPropFlags, getVersion and
// getActiveController of version-2 scripts, trace and "int" of version-3
// scripts.
class ASGlobal
{
public:
    // The first argument's text ("undefined" without one) as a message line.
    static void trace(const FunctionCall& fn);
    // setInterval(function, ms, args...) or setInterval(object, name, ms,
    // args...): the running interval timer, or null without a function or
    // an interval.
    static void setInterval(const FunctionCall& fn);
    // clearInterval(timer): only with exactly one timer.
    static void clearInterval(const FunctionCall& fn);
    // ASSetPropFlags(object, names, set, clear): changes the attribute bits
    // of the named members (all members without a name list).
    static void ASSetPropFlags(const FunctionCall& fn);
    // Always "UNKNOWN".
    static void getVersion(const FunctionCall& fn);
    // The controller (0 to 3) of the latest pointer input the root got.
    static void getActiveController(const FunctionCall& fn);
    // The top-level "int" of version-3 scripts: the integer conversion of
    // the first argument, 0 without one.
    static void toInt(const FunctionCall& fn);
};

} // namespace vantle
