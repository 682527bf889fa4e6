#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

// Host functions of TextFormat, known by identity; they do nothing yet.
class ASTextFormat
{
public:
    static void ctor(const FunctionCall& fn);
};

} // namespace vantle
