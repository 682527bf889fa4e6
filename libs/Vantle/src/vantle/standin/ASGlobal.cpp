/*
 * Global script functions; of these only trace has an effect, writing one line to the log.
 */
#include "vantle/standin/ASGlobal.h"

#include "vantle/core/String.h"
#include "vantle/core/log.h"
#include "vantle/script/ASValue.h"

namespace vantle {

void ASGlobal::trace(const FunctionCall& fn)
{
    // A named local, so text converted into it outlives the logging call.
    String buffer;
    logMsg("%s\n", fn.arg(0).convertToString(buffer).c_str());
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

void ASGlobal::toInt(const FunctionCall&)
{
}

} // namespace vantle
