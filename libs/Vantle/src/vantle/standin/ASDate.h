#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

// Host functions of Date, known by identity; they do nothing yet.
class ASDate
{
public:
    static void ctor(const FunctionCall& fn);
};

} // namespace vantle
