#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

// Host functions of Number, known by identity; they do nothing yet.
class ASNumber
{
public:
    static void ctor(const FunctionCall& fn);
    static void init(const FunctionCall& fn);
    static void toString(const FunctionCall& fn);
    static void valueOf(const FunctionCall& fn);
    static void parseFloat(const FunctionCall& fn);
    static void parseInt(const FunctionCall& fn);
    static void isNaN(const FunctionCall& fn);
};

} // namespace vantle
