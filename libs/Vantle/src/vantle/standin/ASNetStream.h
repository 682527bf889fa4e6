#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

// Host functions of NetStream, known by identity; they do nothing yet.
class ASNetStream
{
public:
    static void ctor(const FunctionCall& fn);
};

} // namespace vantle
