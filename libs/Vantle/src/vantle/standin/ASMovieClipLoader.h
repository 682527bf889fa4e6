#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

// Host functions of MovieClipLoader, known by identity; they do nothing yet.
class ASMovieClipLoader
{
public:
    static void ctor(const FunctionCall& fn);
};

} // namespace vantle
