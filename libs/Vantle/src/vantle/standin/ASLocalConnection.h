#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

// Host functions of LocalConnection, known by identity; they do nothing yet.
class ASLocalConnection
{
public:
    static void ctor(const FunctionCall& fn);
};

} // namespace vantle
