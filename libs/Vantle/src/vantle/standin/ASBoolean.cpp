/*
 * Empty host functions: a call reads no arguments and sets no result.
 */
#include "vantle/standin/ASBoolean.h"

namespace vantle {

void ASBoolean::ctor(const FunctionCall&)
{
}

void ASBoolean::init(const FunctionCall&)
{
}

void ASBoolean::toString(const FunctionCall&)
{
}

void ASBoolean::valueOf(const FunctionCall&)
{
}

} // namespace vantle
