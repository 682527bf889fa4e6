#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

// Host functions of Sound, known by identity; they do nothing yet.
class ASSound
{
public:
    static void ctor(const FunctionCall& fn);
};

} // namespace vantle
