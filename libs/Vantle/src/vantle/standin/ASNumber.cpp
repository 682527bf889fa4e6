/*
 * Empty host functions, the parsing and NaN tests included: a call reads no arguments and sets no
 * result.
 */
#include "vantle/standin/ASNumber.h"

namespace vantle {

void ASNumber::ctor(const FunctionCall&)
{
}

void ASNumber::init(const FunctionCall&)
{
}

void ASNumber::toString(const FunctionCall&)
{
}

void ASNumber::valueOf(const FunctionCall&)
{
}

void ASNumber::parseFloat(const FunctionCall&)
{
}

void ASNumber::parseInt(const FunctionCall&)
{
}

void ASNumber::isNaN(const FunctionCall&)
{
}

} // namespace vantle
