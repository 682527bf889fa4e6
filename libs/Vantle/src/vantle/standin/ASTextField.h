#pragma once

#include "vantle/script/FunctionCall.h"

namespace vantle {

// Host functions of text fields, known by identity; they do nothing yet.
class ASTextField
{
public:
    static void ctor(const FunctionCall& fn);
    static void setTextFormat(const FunctionCall& fn);
    static void getTextFormat(const FunctionCall& fn);
    static void appendText(const FunctionCall& fn);
    static void getCharBoundaries(const FunctionCall& fn);
    static void getLineText(const FunctionCall& fn);
};

} // namespace vantle
