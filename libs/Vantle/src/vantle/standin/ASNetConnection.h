#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

// Host functions of NetConnection, known by identity; they do nothing yet.
class ASNetConnection
{
public:
    static void ctor(const FunctionCall& fn);
};

} // namespace vantle
