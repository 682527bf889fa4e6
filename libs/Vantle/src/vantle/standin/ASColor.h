#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

// Host functions of Color, known by identity; they do nothing yet.
class ASColor
{
public:
    static void ctor(const FunctionCall& fn);
};

} // namespace vantle
