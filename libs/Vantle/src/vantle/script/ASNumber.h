#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

// The Number constructor, the global number functions and the built-in
// methods of number values. Numbers stay values: nothing here keeps state.
class ASNumber
{
public:
    // Both give a number value: argument 0 converted when there is exactly
    // one argument, else 0 (int and uint neither truncate nor wrap).
    static void ctor(const FunctionCall& fn);
    static void init(const FunctionCall& fn);
    // No argument: the value's own text; with a radix from 2 to 36, the
    // digits of its 32-bit integer part; any other radix gives "".
    static void toString(const FunctionCall& fn);
    // The this-value's number.
    static void valueOf(const FunctionCall& fn);
    // The whole text of a string argument, in the C locale; NaN otherwise.
    static void parseFloat(const FunctionCall& fn);
    static void parseInt(const FunctionCall& fn);
    // True unless there is exactly one argument and it converts to a number.
    static void isNaN(const FunctionCall& fn);
};

} // namespace vantle
