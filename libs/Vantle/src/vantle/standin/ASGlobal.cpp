#include "vantle/standin/ASGlobal.h"

namespace vantle {

void ASGlobal::trace(const FunctionCall&)
{
}

void ASGlobal::ASSetPropFlags(const FunctionCall&)
{
}

void ASGlobal::setInterval(const FunctionCall&)
{
}

void ASGlobal::clearInterval(const FunctionCall&)
{
}

void ASGlobal::getVersion(const FunctionCall&)
{
}

void ASGlobal::getActiveController(const FunctionCall&)
{
}

} // namespace vantle
